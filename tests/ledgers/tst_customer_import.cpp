/*
 * Checks the customer import from two sides and compares the resulting table rows and the report.
 * The first slot goes through the dialog, with a file dialog and a completion box answered
 * automatically; the second hands CSV text in memory straight to CustomerImport::run. Each slot
 * starts with databases of its own, so the customers of one do not appear in the other.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CustomerImport.h"
#include "LedgerFixture.h"
#include "ManageCustomers.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextStream>
#include <QVariant>

// The customer import through the dialog, as a user without module 19 and a
// maximum discount of 10: new ids kept, existing ones updated, an empty id
// numbered by the database, and refused lines named in the completion box.
class TestCustomerImport : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

private slots:
    void import()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
        QVERIFY(LedgerFixture::addCustomer(17, "Jack Black", 5));
        // The discount limit and the login come after startSqlite, which resets the context and
        // would otherwise undo them.
        CAppContext::instance()->settings->setValue("pos_max_discount", "10");
        LedgerFixture::loginWithModules({9, 0});

        ManageCustomers dialog(&window, false);
        dialog.show();
        // The progress window is left out of the answering, so the two answers queued next stay
        // for the file dialog and the completion box.
        answerer.leaveAlone("Progress");
        // Both answers are in place before the click, in the order the dialogs appear, because the
        // dialogs hold up the click until they are closed.
        answerer.answerFileDialog(QStringLiteral(LEDGER_TEST_DATA "/customers_import.csv"));
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.findChild<QPushButton*>("pushImport")->click();
        QVERIFY(answerer.waitUntilDone(20000));

        const QStringList rows = LedgerFixture::lines("SELECT ID, NAME, ADDRESS, DISCOUNT FROM tbl_7 ORDER BY ID");
        QCOMPARE(rows.size(), 4);
        // Customer 17 existed with a discount of 5; the import replaces name, address and discount
        // in the same row.
        QCOMPARE(rows.at(0), QStringLiteral("17\tJack Updated\tNew Addr\t4"));
        // The comma belongs to the address and must not split it into two columns.
        QCOMPARE(rows.at(1), QStringLiteral("40\tNew Forty\tAddr 40, Back Lane\t2.5"));
        QCOMPARE(rows.at(2), QStringLiteral("41\tNew Forty-One\tAddr 41\t3"));
        // The database picks this id, so the check leaves it out and starts at the first tab.
        // Sorting by id puts the row last, behind 41.
        QVERIFY2(rows.at(3).contains(QStringLiteral("\tNo Id\tAddr\t1")), qPrintable(rows.at(3)));

        const ModalRecord done = answerer.last();
        QCOMPARE(done.title, QStringLiteral("Import/Update"));
        QVERIFY(done.text.startsWith(QStringLiteral("Import/Update operation completed.")));
        // Three added and one updated account for the four rows; the skipped lines count in
        // neither number.
        QVERIFY(done.text.contains(QStringLiteral("Added: 3")));
        QVERIFY(done.text.contains(QStringLiteral("Updated: 1")));
        QVERIFY2(done.text.endsWith(QStringLiteral("Skipped lines: 5, 6, 7, 8, 9")), qPrintable(done.text));
        // The customers list shows the imported rows.
        QCOMPARE(dialog.findChild<QAbstractItemView*>("tableView")->model()->rowCount(), 4);

        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Lines are the file's (a record over two lines goes by its first), and
    // a text longer than its column refuses its line, named in the report.
    void lengthsAndLines()
    {
        QVERIFY(LedgerFixture::startSqlite(&window));
        // "Fifty" is padded with 45 letters to exactly 50 characters. Adding the X makes 51, one
        // too many.
        const QString name50 = QStringLiteral("Fifty").leftJustified(50, QLatin1Char('f'));
        const QString contact50 = QString(50, QLatin1Char('5'));
        QString text = QStringLiteral("Customer ID,Name,Address,Email,Contact Number,Discount Rate\n");
        text += QStringLiteral("60,Two Lines,\"Line one\nLine two\",m@example.org,1,1\n");
        text += QStringLiteral("61,%1,Addr,e@example.org,1,1\n").arg(name50 + QLatin1Char('X'));
        // Name and contact both have exactly 50 characters here, the longest length that is still
        // accepted.
        text += QStringLiteral("62,%1,Addr,e@example.org,%2,1\n").arg(name50, contact50);
        text += QStringLiteral("63,Long Contact,Addr,e@example.org,%1,1\n").arg(contact50 + QLatin1Char('9'));
        text += QStringLiteral("x9,Bad Id,Addr,b@example.org,1,1\n");
        // The stream reads from the string through a pointer, so the string has to outlive it.
        QTextStream stream(&text);
        const CustomerImport::Summary summary = CustomerImport::run(stream);
        QCOMPARE(summary.skippedLines, (QList<int>{3, 5, 6}));
        QCOMPARE(summary.refusals, (QStringList{QStringLiteral("Line 3: Name is longer than 50 characters."),
                                                QStringLiteral("Line 5: Contact is longer than 50 characters.")}));
        QVERIFY(CustomerImport::report(summary).endsWith(QStringLiteral("Skipped lines: 3, 5, 6\n"
                                                                        "Line 3: Name is longer than 50 characters.\n"
                                                                        "Line 5: Contact is longer than 50 characters.")));
        // Customers 60 and 62 remain, and the line break inside the quoted address is stored as
        // part of it.
        QCOMPARE(LedgerFixture::lines("SELECT ID, NAME, ADDRESS, CONTACT_NUMBER FROM tbl_7 WHERE ID >= 60 ORDER BY ID"),
                 (QStringList{QStringLiteral("60\tTwo Lines\tLine one\nLine two\t1"),
                              QStringLiteral("62\t%1\tAddr\t%2").arg(name50, contact50)}));
    }
};

CORVALO_TEST_MAIN(TestCustomerImport)
#include "tst_customer_import.moc"
