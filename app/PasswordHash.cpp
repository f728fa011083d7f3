/*
 * Turns a text into a salted PBKDF2 string and checks texts against stored ones. hashPassword
 * draws a salt, derives the key and joins both as base64url. verifyPassword chooses by the shape
 * of the stored value: the legacy digest has its own check, and anything else must parse as the
 * current form or fails. needsRehash uses the same shape test, so the two agree on what is old.
 */
#include "PasswordHash.h"

#include "Constants.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QByteArray>
#include <QChar>
#include <QLatin1Char>
#include <QStringRef>

namespace {

// About 0.1 s per check on the reference machine.
constexpr int iterations = 35000;
// Salt and key sizes are multiples of 3, so base64 needs no padding: 12 / 3 * 4 = 16 characters
// and 18 / 3 * 4 = 24.
constexpr int saltBytes = 12;
constexpr int keyBytes = 18;
const QString prefix = QStringLiteral("$p2$");
constexpr int saltChars = 16;
constexpr int keyChars = 24;
// Prefix, salt, one '$' and key: 4 + 16 + 1 + 24 = 45.
constexpr int storedLength = 4 + saltChars + 1 + keyChars;
constexpr auto base64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray deriveKey(const QString& text, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt,
                                              iterations, keyBytes);
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i) {
        // Differences are collected without leaving early, so the time taken does not show where
        // the first mismatch lies.
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return difference == 0;
}

bool isBase64Url(const QStringRef& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                        || u == '-' || u == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool isLegacyDigest(const QString& stored)
{
    if (stored.size() != 32) {
        return false;
    }
    for (const QChar c : stored) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The older digest: MD5 of the UTF-8 bytes of text + salt, cut at the first NUL.
QByteArray legacyDigest(const QString& text)
{
    QByteArray bytes = (text + PASSWORD_SALT).toUtf8();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

bool verifyCurrent(const QString& text, const QString& stored)
{
    // The length is tested first, which keeps index 4 + 16 = 20 inside the string.
    if (stored.size() != storedLength || !stored.startsWith(prefix) || stored.at(4 + saltChars) != QLatin1Char('$')) {
        return false;
    }
    const QStringRef saltText = stored.midRef(4, saltChars);
    const QStringRef keyText = stored.midRef(4 + saltChars + 1, keyChars);
    // fromBase64 skips foreign characters by default instead of failing, so the alphabet is
    // checked beforehand.
    if (!isBase64Url(saltText) || !isBase64Url(keyText)) {
        return false;
    }
    const QByteArray salt = QByteArray::fromBase64(saltText.toLatin1(), base64Options);
    const QByteArray key = QByteArray::fromBase64(keyText.toLatin1(), base64Options);
    if (salt.size() != saltBytes || key.size() != keyBytes) {
        return false;
    }
    return equalInConstantTime(deriveKey(text, salt), key);
}

}

QString hashPassword(const QString& text)
{
    // fillRange writes 32-bit words, here 12 / 4 = 3, so saltBytes must stay a multiple of 4.
    quint32 random[saltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray salt(reinterpret_cast<const char*>(random), saltBytes);
    const QByteArray key = deriveKey(text, salt);
    return prefix + QString::fromLatin1(salt.toBase64(base64Options)) + QLatin1Char('$')
           + QString::fromLatin1(key.toBase64(base64Options));
}

bool verifyPassword(const QString& text, const QString& stored)
{
    // The two forms cannot be confused: one has 32 characters, the other 45.
    if (isLegacyDigest(stored)) {
        return equalInConstantTime(legacyDigest(text), stored.toLatin1());
    }
    return verifyCurrent(text, stored);
}

bool needsRehash(const QString& stored)
{
    return isLegacyDigest(stored);
}
