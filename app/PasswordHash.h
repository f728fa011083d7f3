#pragma once

#include <QString>

// Passwords and security answers are stored as
//   $p2$<salt: 12 random bytes, base64url, 16 chars>$<key: PBKDF2-HMAC-SHA256, base64url, 24 chars>
// (45 characters). A stored value of 32 lower-case hex digits is the older
// salted MD5 digest: it still verifies and should be rewritten after a login.

// A new stored form of the text, with a fresh random salt.
QString hashPassword(const QString& text);
// Whether the text matches the stored value (either form), compared in constant time.
bool verifyPassword(const QString& text, const QString& stored);
// Whether the stored value is in the older form and should be replaced by hashPassword.
bool needsRehash(const QString& stored);
