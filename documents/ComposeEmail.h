#pragma once

class QString;

// Writes an unsent e-mail message with the file at `attachmentPath` attached
// (as a PDF) into "CorvaloComposedEmail.eml" in a private folder of this run
// under the temporary folder, and hands it to the desktop's mail client.
// Returns whether the message was written and handed over.
bool composeEmail(const QString& to, const QString& from, const QString& subject, const QString& body,
                  const QString& attachmentPath);
