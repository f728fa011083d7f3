#include "Artifacts.h"
#include "CAppContext.h"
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
        CAppContext::instance()->settings->setValue("pos_max_discount", "10");
        LedgerFixture::loginWithModules({9, 0});

        ManageCustomers dialog(&window, false);
        dialog.show();
        answerer.leaveAlone("Progress");
        answerer.answerFileDialog(QStringLiteral(LEDGER_TEST_DATA "/customers_import.csv"));
        answerer.answerMessageBox(QMessageBox::Ok);
        dialog.findChild<QPushButton*>("pushImport")->click();
        QVERIFY(answerer.waitUntilDone(20000));

        const QStringList rows = LedgerFixture::lines("SELECT ID, NAME, ADDRESS, DISCOUNT FROM tbl_7 ORDER BY ID");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), QStringLiteral("17\tJack Updated\tNew Addr\t4"));
        QCOMPARE(rows.at(1), QStringLiteral("40\tNew Forty\tAddr 40, Back Lane\t2.5"));
        QCOMPARE(rows.at(2), QStringLiteral("41\tNew Forty-One\tAddr 41\t3"));
        QVERIFY2(rows.at(3).contains(QStringLiteral("\tNo Id\tAddr\t1")), qPrintable(rows.at(3)));

        const ModalRecord done = answerer.last();
        QCOMPARE(done.title, QStringLiteral("Import/Update"));
        QVERIFY(done.text.startsWith(QStringLiteral("Import/Update operation completed.")));
        QVERIFY(done.text.contains(QStringLiteral("Added: 3")));
        QVERIFY(done.text.contains(QStringLiteral("Updated: 1")));
        QVERIFY2(done.text.endsWith(QStringLiteral("Skipped lines: 5, 6, 7, 8, 9")), qPrintable(done.text));
        // The customers list shows the imported rows.
        QCOMPARE(dialog.findChild<QAbstractItemView*>("tableView")->model()->rowCount(), 4);

        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }
};

CORVALO_TEST_MAIN(TestCustomerImport)
#include "tst_customer_import.moc"
