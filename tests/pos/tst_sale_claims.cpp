#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SavedSales.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>

static const bool onServer = MysqlTestServer::selected();

// The search's picker: the sale is chosen as soon as the picker shows.
class PickedAtOnce : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// A held sale one till has opened (claimed) is not opened for change by
// another till on any road; it may be taken over after a question that names
// the first till, and is then no longer held again behind the new owner.
// Two screens with their own terminal ids stand for the two tills.
class TestSaleClaims : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    QString inventorySchema;
    QString salesSchema;
    QString pickedSale;

    static std::unique_ptr<CPOS> till(const QString& terminal)
    {
        return PosFixture::makeScreen({{"terminal_id", terminal}, {"launch_pos_full_screen", true}});
    }

    // A receipt held as "Corner" and opened on till T1; its ID.
    static qlonglong claimedByFirstTill(std::unique_ptr<CPOS>* first)
    {
        const qlonglong saleId = PosFixture::addSaleRow(false);
        if (saleId <= 0 || !PosFixture::addPendingRow(saleId, 1, QStringLiteral("Corner"))) {
            return -1;
        }
        *first = till(QStringLiteral("T1"));
        (*first)->openSale(QString::number(saleId), false);
        return (*first)->transactionId == QString::number(saleId) ? saleId : -1;
    }

    static int heldRows(qlonglong saleId)
    {
        return PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_23 WHERE TRANSACTION_ID = ?"), {saleId})
            .toInt();
    }

    static QStringList claimants(qlonglong saleId)
    {
        QStringList terminals;
        for (const QVariantList& row : PosFixture::inventoryRows(
                 QStringLiteral("SELECT TERMINAL_ID FROM tbl_claimed_sale WHERE TRANSACTION_ID = ?"), {saleId})) {
            terminals << row.at(0).toString();
        }
        return terminals;
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
        }
        QVERIFY(PosFixture::createDatabases(onServer, QStringLiteral("corvalo_claims"), &inventorySchema,
                                            &salesSchema));
        // The receipt search hands back the sale the case names.
        DialogRegistry::instance().registerFactory(
            QStringLiteral("sale_picker"), [this](QWidget* parent, const QVariant&) -> QDialog* {
                auto* picker = new PickedAtOnce(parent);
                picker->setProperty("selection", pickedSale);
                return picker;
            });
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
    }

    void cleanupTestCase()
    {
        DialogRegistry::instance().registerFactory(QStringLiteral("sale_picker"), nullptr);
        PosFixture::closeDatabases();
        if (onServer && !salesSchema.isEmpty()) {
            MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
        }
    }

    void refusedOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Open in POS") << "list";
        QTest::newRow("receipt search") << "search";
        QTest::newRow("restart") << "restart";
    }

    void refusedOnEveryRoad()
    {
        QFETCH(QString, road);
        std::unique_ptr<CPOS> first;
        const qlonglong saleId = claimedByFirstTill(&first);
        QVERIFY(saleId > 0);
        const QString id = QString::number(saleId);

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::No);
        std::unique_ptr<CPOS> second;
        if (road == QLatin1String("restart")) {
            SavedSales::reopenAfterRestart(id, false);
            second = till(QStringLiteral("T2"));
        } else {
            second = till(QStringLiteral("T2"));
            if (road == QLatin1String("list")) {
                second->openSale(id, false);
            } else {
                pickedSale = id;
                second->findChild<QPushButton*>(QStringLiteral("pushSearchReceipt"))->click();
            }
        }
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.last().text.contains(QLatin1String("T1")), qPrintable(answerer.last().text));
        QVERIFY(second->transactionId != id);
        QCOMPARE(PosFixture::statusText(second.get()),
                 QStringLiteral("This sale has already been opened on another terminal."));
        QCOMPARE(claimants(saleId), QStringList{QStringLiteral("T1")});
        QCOMPARE(heldRows(saleId), 0);

        // The first till leaves it: held again for the next.
        first->resetSale(true, false);
        QCOMPARE(heldRows(saleId), 1);
        QVERIFY(claimants(saleId).isEmpty());
    }

    void takenOverAfterTheQuestion()
    {
        std::unique_ptr<CPOS> first;
        const qlonglong saleId = claimedByFirstTill(&first);
        QVERIFY(saleId > 0);
        const QString id = QString::number(saleId);

        auto second = till(QStringLiteral("T2"));
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        second->openSale(id, false);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.last().text.contains(QLatin1String("T1")), qPrintable(answerer.last().text));
        QCOMPARE(second->transactionId, id);
        QCOMPARE(claimants(saleId), QStringList{QStringLiteral("T2")});

        // The first till leaves it: not held behind the till that has it now.
        first->resetSale(true, false);
        QCOMPARE(heldRows(saleId), 0);
        QCOMPARE(claimants(saleId), QStringList{QStringLiteral("T2")});

        // The new owner leaves it: held again under its name.
        second->resetSale(true, false);
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAYMENT_NAME FROM tbl_23 WHERE TRANSACTION_ID = ?"),
                                        {saleId})
                     .toString(),
                 QStringLiteral("Corner"));
        QVERIFY(claimants(saleId).isEmpty());
    }

    // A sale nobody holds opens without a question on every road, and is
    // claimed by the till that opened it: a second till meets the question.
    // Left, it is not put into Pending.
    void unheldSaleIsClaimedOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Open in POS") << "list";
        QTest::newRow("receipt search") << "search";
        QTest::newRow("restart") << "restart";
    }

    void unheldSaleIsClaimedOnEveryRoad()
    {
        QFETCH(QString, road);
        const qlonglong saleId = PosFixture::addSaleRow(false);
        QVERIFY(saleId > 0);
        const QString id = QString::number(saleId);
        std::unique_ptr<CPOS> first;
        {
            ModalAnswerer quiet;
            if (road == QLatin1String("restart")) {
                SavedSales::reopenAfterRestart(id, false);
                first = till(QStringLiteral("T1"));
            } else {
                first = till(QStringLiteral("T1"));
                if (road == QLatin1String("list")) {
                    first->openSale(id, false);
                } else {
                    pickedSale = id;
                    first->findChild<QPushButton*>(QStringLiteral("pushSearchReceipt"))->click();
                }
            }
            QCOMPARE(first->transactionId, id);
            QVERIFY(quiet.records().isEmpty());
        }
        QCOMPARE(claimants(saleId), QStringList{QStringLiteral("T1")});

        auto second = till(QStringLiteral("T2"));
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::No);
        second->openSale(id, false);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.last().text.contains(QLatin1String("T1")), qPrintable(answerer.last().text));
        QVERIFY(second->transactionId != id);
        QCOMPARE(PosFixture::statusText(second.get()),
                 QStringLiteral("This sale has already been opened on another terminal."));

        first->resetSale(true, false);
        QCOMPARE(heldRows(saleId), 0);
        QVERIFY(claimants(saleId).isEmpty());
    }

    // The till whose sale was taken over stores nothing more of it, on any
    // road that saves or pays: it is told, and starts a new sale.
    void takenOverSaleIsNotSavedByTheFirstTill_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::newRow("F6 (save)") << "on_pushButtonPay_clicked";
        QTest::newRow("Ctrl+1") << "on_CtrlOne";
        QTest::newRow("F5 (payment dialog)") << "on_pushButtonPAID_clicked";
        QTest::newRow("new sale") << "on_pushNew_clicked";
    }

    void takenOverSaleIsNotSavedByTheFirstTill()
    {
        QFETCH(QString, slot);
        std::unique_ptr<CPOS> first;
        const qlonglong saleId = claimedByFirstTill(&first);
        QVERIFY(saleId > 0);
        const QString id = QString::number(saleId);
        PosFixture::setText(first.get(), QStringLiteral("lineEditPaid"), QStringLiteral("5"));
        first->saleModified = true;

        auto second = till(QStringLiteral("T2"));
        {
            ModalAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Yes);
            second->openSale(id, false);
            QVERIFY(answerer.waitUntilDone());
        }
        QCOMPARE(second->transactionId, id);

        QVERIFY(QMetaObject::invokeMethod(first.get(), slot.toLatin1().constData()));
        QVERIFY(first->transactionId != id);
        QCOMPARE(PosFixture::statusText(first.get()),
                 QStringLiteral("This sale has already been opened on another terminal."));
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT PAID FROM tbl_21 WHERE ID = ?"), {saleId}).toDouble(),
                 0.0);
        QCOMPARE(heldRows(saleId), 0);
        QCOMPARE(claimants(saleId), QStringList{QStringLiteral("T2")});
    }

    // A take-over whose load fails does not put the sale into Pending: it
    // was not held, and the first till still shows it.
    void failedLoadAfterTakeOverIsNotHeld()
    {
        std::unique_ptr<CPOS> first;
        const qlonglong saleId = claimedByFirstTill(&first);
        QVERIFY(saleId > 0);
        auto second = till(QStringLiteral("T2"));
        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        // A receipt opened as an invoice does not load.
        second->openSale(QString::number(saleId), true);
        QVERIFY(answerer.waitUntilDone());
        QVERIFY(second->transactionId != QString::number(saleId));
        QCOMPARE(heldRows(saleId), 0);
        QVERIFY(claimants(saleId).isEmpty());
    }
};

CORVALO_TEST_MAIN(TestSaleClaims)
#include "tst_sale_claims.moc"
