/*
 * Drives the customer picker the way the sales screen does: a dialog is made by name through the
 * registry, run modally and read through its "selection" property. runPicker hands a callback to
 * the shared answerer and then blocks in exec() until that callback has chosen or closed. The
 * tests share the two customers that initTestCase adds, so ids 17 and 18 and the row count of 2
 * hold throughout. Rights come from the logged-in user, which is why cashier logs the
 * administrator back in at its end.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "CustomerPicker.h"
#include "DialogRegistry.h"
#include "LedgerFixture.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// The customer picker as the sales screen gets it: the registered factory
// "customer_picker", its "selection", and what a cashier may do in it.
class TestCustomerPicker : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;
    QWidget screen;

    // Finds a row by the id in column 0, since the view's row order is not assumed. Returns -1 if
    // the id is not listed, and an index built from that is invalid.
    static int rowOf(QTableView* view, const QString& id)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data().toString() == id) {
                return r;
            }
        }
        return -1;
    }

    // Runs the registered picker; `drive` acts on it once it is shown.
    QVariant runPicker(const std::function<void(QWidget*)>& drive)
    {
        // The unique_ptr deletes the dialog although it has a parent; a deleted QObject takes
        // itself out of its parent's children, so there is no double delete.
        std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog("customer_picker", &screen));
        if (!picker) {
            return QVariant(QStringLiteral("not registered"));
        }
        // Queued before exec(), which does not return until the dialog closes.
        answerer.answerWith(drive);
        picker->exec();
        // Read while the dialog still exists; the returned QVariant outlives it.
        return picker->property("selection");
    }

private slots:
    void initTestCase()
    {
        LedgerFixture::freshArtifacts();
        QVERIFY(LedgerFixture::startSqlite(&window));
        QVERIFY(LedgerFixture::addCustomer(17, "Jack Black", 5));
        QVERIFY(LedgerFixture::addCustomer(18, "Mac Arthur", 12.345));
        // Checked before and after, so the test shows that registerCustomerPicker() is what adds
        // the name.
        QVERIFY(!DialogRegistry::instance().isRegistered("customer_picker"));
        registerCustomerPicker();
        QVERIFY(DialogRegistry::instance().isRegistered("customer_picker"));
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        LedgerFixture::keepFiles();
        // A failed QCOMPARE inside a callback returns from that callback alone, so problems the
        // answerer collected are asserted here as well.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    void doubleClickChooses()
    {
        const QVariant selection = runPicker([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Manage Customers"));
            QCOMPARE(w->findChild<QWidget*>("label_message")->property("text").toString(),
                     QStringLiteral("DOUBLE CLICK ON A ROW OR USE SELECT BUTTON TO SELECT"));
            auto* view = w->findChild<QTableView*>("tableView");
            // The row is looked up by column 0, but the click lands on column 1, so any cell of
            // the row has to do.
            const QModelIndex index = view->model()->index(rowOf(view, "17"), 1);
            view->setCurrentIndex(index);
            // The signal is emitted directly, so no mouse position or visible cell is needed.
            emit view->doubleClicked(index);
        });
        const QVariantMap chosen = selection.toMap();
        QCOMPARE(chosen.value("id").toString(), QStringLiteral("17"));
        QCOMPARE(chosen.value("name").toString(), QStringLiteral("Jack Black"));
        QCOMPARE(chosen.value("address").toString(), QStringLiteral("17 Street"));
        QCOMPARE(chosen.value("email").toString(), QStringLiteral("c17@example.org"));
        QCOMPARE(chosen.value("contact").toString(), QStringLiteral("555-17"));
        QCOMPARE(chosen.value("discount").toFloat(), 5.0f);
    }

    void selectButtonRoundsDiscount()
    {
        const QVariant selection = runPicker([](QWidget* w) {
            auto* view = w->findChild<QTableView*>("tableView");
            view->setCurrentIndex(view->model()->index(rowOf(view, "18"), 0));
            w->findChild<QPushButton*>("pushSelect")->click();
        });
        // The stored 12.345 comes back as 12.35, rounded to two decimals. Both sides are float
        // because QCOMPARE compares floats with a tolerance.
        QCOMPARE(selection.toMap().value("discount").toFloat(), 12.35f);
    }

    // Clicking a row and closing chooses nothing.
    void closedChoosesNothing()
    {
        const QVariant selection = runPicker([](QWidget* w) {
            auto* view = w->findChild<QTableView*>("tableView");
            view->setCurrentIndex(view->model()->index(0, 0));
            w->findChild<QPushButton*>("pushButtonClose")->click();
        });
        QVERIFY(selection.toMap().isEmpty());
    }

    void cashier()
    {
        LedgerFixture::loginWithModules({0});
        const QVariant selection = runPicker([](QWidget* w) {
            for (const char* name : {"pushButtonAdd", "pushButtonUpdate", "pushButtonDelete", "pushImport",
                                     "pushGenCustomerCard"}) {
                QVERIFY2(!w->findChild<QPushButton*>(name)->isEnabled(), name);
            }
            auto* view = w->findChild<QTableView*>("tableView");
            view->setCurrentIndex(view->model()->index(rowOf(view, "17"), 0));
            // Checked again with a row selected, since a selection could otherwise switch the
            // button back on.
            QVERIFY(!w->findChild<QPushButton*>("pushButtonDelete")->isEnabled());
            Artifacts::saveScreenshot(w, "picker_cashier");
            w->close();
        });
        QVERIFY(selection.toMap().isEmpty());
        // Return in the name field adds nothing, in the picker of a cashier.
        std::unique_ptr<QDialog> picker(DialogRegistry::instance().createDialog("customer_picker", &screen));
        // show() returns at once, unlike exec(), so the test can act on the picker without the
        // answerer.
        picker->show();
        auto* name = picker->findChild<QLineEdit*>("lineEditName");
        name->setText("Walk-in");
        // Calls the slot by name through the meta-object, so it runs without a key event or
        // keyboard focus.
        QMetaObject::invokeMethod(picker.get(), "on_lineEditName_returnPressed");
        // Still the two customers from initTestCase.
        QCOMPARE(LedgerFixture::value("SELECT COUNT(*) FROM tbl_7").toInt(), 2);
        LedgerFixture::loginAdministrator();
    }
};

CORVALO_TEST_MAIN(TestCustomerPicker)
#include "tst_customer_picker.moc"
