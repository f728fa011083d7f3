/*
 * Builds a MIME message as bytes, a quoted-printable text part followed by a base64 PDF part,
 * writes it to a file and asks the desktop to open it. composeEmail adds headers and parts in
 * order, passing addresses, subject and file name through headerSafe, the body through
 * quotedPrintable and the attachment through base64Lines. The attachment is read before the output
 * file is opened, so an unreadable attachment leaves an earlier message file untouched.
 * privateFolder remembers its path between calls, so while that folder exists a new message
 * overwrites the last one.
 */
#include "ComposeEmail.h"

#include "LogCategories.h"

#include <QByteArray>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QChar>
#include <QFileDevice>
#include <QIODevice>

namespace {

const char* const BOUNDARY = "CorvaloMailerBoundary";
const char* const CRLF = "\r\n";

// Header values never carry line breaks or other control characters: a
// stored address must not add headers to the message.
QString headerSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    // Line breaks are dropped, not replaced: "a\r\nBcc: b" becomes "aBcc: b" and stays inside one
    // header.
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            safe += c;
        }
    }
    return safe;
}

// Quoted-printable (RFC 2045): line breaks kept, lines of at most 76 characters.
QByteArray quotedPrintable(const QByteArray& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    int lineLength = 0;
    auto put = [&](const QByteArray& piece) {
        // The limit is 75 because the soft break's own "=" takes the 76th place. A piece is one
        // character or a whole escape, so an escape is never split: at length 74, "=E9" would
        // reach 77 and moves to the next line.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (int i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.at(i));
        // Only a CR LF pair counts as a line break; a lone CR or LF falls through and is written
        // as =0D or =0A.
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            out += CRLF;
            lineLength = 0;
            ++i;
            continue;
        }
        // A blank at the end of a line could be stripped in transit, so it is escaped as =20 or
        // =09 instead.
        const bool atLineEnd = i + 1 == text.size() || text.at(i + 1) == '\r';
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        if (plain) {
            put(QByteArray(1, char(c)));
        } else {
            // The high half of the byte comes first: 0xE9 gives hex[14] and hex[9], so "=E9".
            put(QByteArray{"=", 1} + hex[c >> 4] + hex[c & 15]);
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (int i = 0; i < encoded.size(); i += 76) {
        out += encoded.mid(i, 76);
        out += CRLF;
    }
    return out;
}

// A folder readable by this user only, made once per run; the mail client
// may still read the last message after the program ends, so it stays.
QString privateFolder()
{
    static QString folder;
    // Checked on each call, since a temporary folder can be removed while the program runs; a new
    // one is then made.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvalo-mail-XXXXXX"));
        if (!dir.isValid()) {
            return QString();
        }
        // Without this, `dir` would delete the folder when it goes out of scope below.
        dir.setAutoRemove(false);
        folder = dir.path();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

}

bool composeEmail(const QString& to, const QString& from, const QString& subject, const QString& body,
                  const QString& attachmentPath)
{
    const QString fileName = headerSafe(QFileInfo(attachmentPath).fileName());
    QByteArray text;
    text += QByteArray("Content-Type: multipart/mixed; boundary=\"") + BOUNDARY + "\"" + CRLF;
    // Mail clients that honour this header open the message as a draft to edit and send.
    text += QByteArray("X-Unsent: 1") + CRLF;
    text += "From: " + headerSafe(from).toLatin1() + CRLF;
    text += "To: " + headerSafe(to).toLatin1() + CRLF;
    text += "Subject: " + headerSafe(subject).toLatin1() + CRLF;
    text += QByteArray("Mime-Version: 1.0 Corvalo Mailer") + CRLF;
    text += CRLF;
    text += QByteArray("--") + BOUNDARY + CRLF;
    text += QByteArray("Content-Transfer-Encoding: quoted-printable") + CRLF;
    text += QByteArray("Content-Type: text/plain;") + CRLF;
    text += QByteArray("        charset=iso-8859-1") + CRLF;
    text += CRLF;
    // Latin-1 matches the charset declared above; characters outside it cannot be carried.
    text += quotedPrintable(body.toLatin1() + CRLF + CRLF);
    text += CRLF;

    QFile attachment(attachmentPath);
    if (!attachment.open(QIODevice::ReadOnly)) {
        qCDebug(corvaloDocuments) << "Failed loading attachment.";
        return false;
    }
    const QByteArray data = attachment.readAll();
    attachment.close();

    text += QByteArray("--") + BOUNDARY + CRLF;
    text += QByteArray("Content-Disposition: inline;") + CRLF;
    text += "        filename=\"" + fileName.toLatin1() + "\"" + CRLF;
    text += QByteArray("Content-Type: application/pdf;") + CRLF;
    text += "        name=\"" + fileName.toLatin1() + "\"" + CRLF;
    text += QByteArray("Content-Transfer-Encoding: base64") + CRLF;
    text += CRLF;
    text += base64Lines(data);
    text += QByteArray("--") + BOUNDARY + "--" + CRLF;

    const QString folder = privateFolder();
    const QString path = folder + QStringLiteral("/CorvaloComposedEmail.eml");
    QFile message(path);
    // The empty folder is tested first, because `path` would then point at the file system root.
    // Comparing the written size and flushing bring out a full disk before the file is handed
    // over.
    if (folder.isEmpty() || !message.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || message.write(text) != text.size() || !message.flush()) {
        qCDebug(corvaloDocuments).noquote() << "Failed opening temp file for email composing:" << path;
        return false;
    }
    message.close();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
