/*
 * Checks how passwords are hashed and verified, for the current stored form and for an older MD5
 * digest form. The tests call hashPassword, verifyPassword and needsRehash directly and share no
 * state, so their order does not matter. Slots with the _data suffix feed their rows to the slot
 * of the same name. One fresh hash is also written to a file among the artifacts.
 */
#include "Artifacts.h"
#include "PasswordHash.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QObject>
#include <QString>

namespace {

// Layout by index: the prefix fills 0 to 3, the salt 4 to 19, a dollar sign 20 and the key 21 to
// 44, which gives 4 + 16 + 1 + 24 = 45 characters. The tests that change single characters depend
// on these positions.
const QRegularExpression storedForm(QStringLiteral("^\\$p2\\$[A-Za-z0-9_-]{16}\\$[A-Za-z0-9_-]{24}$"));

// Replaces the character at `index` by another one of the base64url alphabet.
QString changedAt(QString stored, int index)
{
    // An A becomes B and anything else becomes A, so the result differs from the input at that
    // index. The string came in by value, so the caller's hash is untouched.
    stored[index] = stored.at(index) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return stored;
}

}

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void twoHashesDifferAndBothVerify()
    {
        // The same password twice: a fresh salt must make the stored texts differ, yet both have
        // to verify.
        const QString first = hashPassword("s3cret!");
        const QString second = hashPassword("s3cret!");
        QVERIFY2(storedForm.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(storedForm.match(second).hasMatch(), qPrintable(second));
        QCOMPARE(first.size(), 45);
        QVERIFY(first != second);

        QElapsedTimer timer;
        timer.start();
        QVERIFY(verifyPassword("s3cret!", first));
        // A check is deliberately slow; far below this the iteration count was lost.
        QVERIFY2(timer.elapsed() >= 20, qPrintable(QString("%1 ms").arg(timer.elapsed())));
        QVERIFY(verifyPassword("s3cret!", second));
        QVERIFY(!needsRehash(first));

        QFile kept(Artifacts::path("hash.txt"));
        QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(first.toLatin1() + '\n');
    }

    void refused()
    {
        const QString stored = hashPassword("s3cret!");
        QVERIFY(!verifyPassword("s3cret", stored));
        QVERIFY(!verifyPassword("S3CRET!", stored));
        // Index 44 is the last key character. 24 characters carry 24 * 6 = 144 bits, exactly 18
        // bytes, so no bits are spare and the swap alters the decoded key.
        QVERIFY(!verifyPassword("s3cret!", changedAt(stored, 44)));  // key changed
        QVERIFY(!verifyPassword("s3cret!", changedAt(stored, 5)));   // salt changed
        QVERIFY(!verifyPassword("s3cret!", stored.left(44)));
        QVERIFY(!verifyPassword("s3cret!", stored + "A"));
        QString foreign = stored;
        foreign[10] = QLatin1Char('+');  // not in the base64url alphabet
        QVERIFY(!verifyPassword("s3cret!", foreign));
        // An empty stored text matches no password, not even the empty one. The hash of an empty
        // password is another matter and does verify.
        QVERIFY(!verifyPassword("", ""));
        QVERIFY(!verifyPassword("s3cret!", ""));
        QVERIFY(!verifyPassword("s3cret!", "s3cret!"));  // a plain text never verifies
        QVERIFY(!needsRehash(""));
    }

    void unusualPasswords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("almost");

        QTest::newRow("empty") << QString() << " ";
        QTest::newRow("accented") << QString::fromUtf8("Pässwörd") << "Passwort";
        QTest::newRow("arabic") << QString::fromUtf8("كلمة السر") << QString::fromUtf8("كلمة");
        QTest::newRow("trailing blank") << "word " << "word";
        // The whole text counts, also what follows a NUL character.
        QTest::newRow("embedded nul") << QString::fromUtf8("abc\0def", 7) << "abc";
    }

    void unusualPasswords()
    {
        QFETCH(QString, password);
        QFETCH(QString, almost);

        const QString stored = hashPassword(password);
        QVERIFY(storedForm.match(stored).hasMatch());
        QVERIFY(verifyPassword(password, stored));
        QVERIFY(!verifyPassword(almost, stored));
    }

    // Digests of the older form, computed outside the program:
    //   printf '%s' '<password><salt>' | md5sum
    void olderDigests_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");

        QTest::newRow("plain") << "secret" << "5a9994655ecffe3a9bc00e9b65407e42";
        QTest::newRow("empty") << QString() << "b4d7fcc4a8d063585bb82cd2f3d36c1a";
        QTest::newRow("accented") << QString::fromUtf8("Pässwörd") << "a37e5c3c7c60af7c79c647b31ef9b75e";
        QTest::newRow("arabic") << QString::fromUtf8("كلمة") << "1b5ec53db9a7f25fff487023d6c9314e";
        QTest::newRow("security answer") << "ANSWER ONE" << "1060c0f5b6a15f1f22bcabde94c9cfd1";
    }

    void olderDigests()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);

        // An older digest still verifies but is flagged for rehashing. Upper-case hex is not
        // recognised as that form, so it neither verifies nor asks for a rehash.
        QVERIFY(verifyPassword(password, digest));
        QVERIFY(needsRehash(digest));
        QVERIFY(!verifyPassword(password + "x", digest));
        QVERIFY(!verifyPassword(password, digest.toUpper()));
        QVERIFY(!needsRehash(digest.toUpper()));
    }
};

CORVALO_TEST_MAIN(TestPassword)
#include "tst_password.moc"
