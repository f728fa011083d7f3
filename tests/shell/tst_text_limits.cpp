/*
 * Checks text lengths where a text can get in: in the edit boxes, on saving a record or sale, and
 * on importing a file. The dialog tests fill real widgets with text at or past a limit, press the
 * real button and read the row back with SQL, while the import tests write a one-line file and run
 * the importer on it. One pair of databases, opened at the start and closed at the end, serves the
 * whole class, so rows pile up and tests find their own by distinct ids, codes or names. Two tests
 * that need an overlong text already stored are skipped on the server.
 */
#include "AddEditCustomerLedger.h"
#include "AddEditCustomerLedgerEntry.h"
#include "AddEditExpenseDialog.h"
#include "AddEditPOItemDialog.h"
#include "AddEditProductDialog.h"
#include "AddEditPurchaseOrder.h"
#include "AddEditVendorLedger.h"
#include "AddEditVendorLedgerEntry.h"
#include "CAddNewItemsBatch.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "ColumnLengths.h"
#include "CompanyPage.h"
#include "CPOS.h"
#include "ImportFixture.h"
#include "ManageCategories.h"
#include "ModalAnswerer.h"
#include "ManageCustomers.h"
#include "ManageRoles.h"
#include "ManageUsers.h"
#include "ManageVendors.h"
#include "MysqlTestServer.h"
#include "PosFixture.h"
#include "ProductStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TextLengthLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTextCursor>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>
#include <memory>

// Free-text boxes of the product, stock, customer, vendor, user and list
// dialogs take no more than their columns hold, and imported texts are held
// to the same lengths, so a text is stored or refused alike on SQLite and on
// MariaDB.
class TestTextLimits : public QObject
{
    Q_OBJECT

    const bool onServer = MysqlTestServer::selected();

    // Makes sure there is a LENSOAP to sell, whichever test runs first or alone. It adds the
    // product with 500 in stock only when none is left, so a second call doesn't create it twice;
    // the result is false only if that addition fails.
    static bool soapInStock()
    {
        return PosFixture::stockOf(QStringLiteral("LENSOAP")).first > 0
            || PosFixture::addStock(PosFixture::stock(QStringLiteral("LENSOAP"), QStringLiteral("Soap"), 1, 2.0, 500),
                                    QStringLiteral("P-LENSOAP"))
                   > 0;
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext();
        PosFixture::resetSettings();
        PosFixture::loginAdministrator();
        // The back end is picked once for the whole run. The tests after this use the same fixture
        // calls on both, which is what lets them prove equal behaviour.
        if (onServer) {
            CORVALO_REQUIRE_MYSQL();
            QVERIFY(PosFixture::createMysqlDatabases(QStringLiteral("corvalo_check_text_limits_inv"),
                                                     QStringLiteral("corvalo_check_text_limits_sales")));
        } else {
            QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        }
    }

    void cleanupTestCase() { PosFixture::closeDatabases(); }

    // Every dialog that edits stored texts, and the boxes that must be bound
    // to their columns in it.
    void boxes_data()
    {
        // The first column is the key that boxes() branches on, not the row's title: the row
        // "sales screen" passes "sales". The second is a minimum, so a dialog may bind further
        // boxes without being listed here, but a listed one that is not bound fails.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("product") << "product"
                                 << QStringList{"editName", "editDescription", "editCode", "lineEditQuantityUnitName",
                                                "lineEditSubQuantityUnitName"};
        QTest::newRow("stock") << "stock" << QStringList{"lineEditBarCode", "editProductCode", "editBatch"};
        QTest::newRow("customer") << "customer"
                                  << QStringList{"lineEditName", "textEditAddress", "lineEditEmail", "lineEditContact"};
        QTest::newRow("vendor") << "vendor"
                                << QStringList{"lineEdit", "textEditAddress", "lineEditEmail", "lineEditContact"};
        QTest::newRow("user") << "user" << QStringList{"editFirstName", "editLastName", "editLoginName"};
        QTest::newRow("lists") << "lists" << QStringList{"lineEdit"};
        QTest::newRow("roles") << "roles" << QStringList{"lineEdit"};
        QTest::newRow("sales screen")
            << "sales" << QStringList{"lineShipName", "lineShipContact", "lineShipVia", "lineRefNumber_invoice",
                                      "textShipAddress", "textNotes", "lineCustomerName", "lineCustomerContact",
                                      "lineRefNumber_receipt", "textCustomerAddress", "textReceiptNotes"};
        QTest::newRow("purchase order")
            << "order" << QStringList{"textEditNotes", "lineEditShippingName", "textEditShippingAddress",
                                      "lineEditShippingContact", "lineEditShipVia"};
        QTest::newRow("customer ledger") << "customer ledger" << QStringList{"line_ledger_name"};
        QTest::newRow("vendor ledger") << "vendor ledger" << QStringList{"line_ledger_name"};
        QTest::newRow("customer ledger entry") << "customer entry" << QStringList{"line_details"};
        QTest::newRow("vendor ledger entry") << "vendor entry" << QStringList{"line_details"};
        QTest::newRow("expense") << "expense" << QStringList{"textDescription"};
        QTest::newRow("order line") << "order line" << QStringList{"lineRSNewStockCode", "lineBatch"};
        QTest::newRow("company settings") << "company" << QStringList{"lineStoreName", "lineTerminalID"};
    }

    // Every box the dialog binds to a column takes that column's length and
    // no more, typed or pasted; the stored texts named above are among them.
    void boxes()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, stored);
        std::unique_ptr<QWidget> window;
        // The sales screen comes from the fixture as its own type, so it has a separate owner.
        // Exactly one of the two pointers is set by the branches below, and both release their
        // widget when the row ends.
        std::unique_ptr<CPOS> screen;
        const QSqlRecord noLedger;
        if (dialog == QLatin1String("product")) {
            window = std::make_unique<AddEditProductDialog>(nullptr);
        } else if (dialog == QLatin1String("stock")) {
            window = std::make_unique<CAddNewItemsBatch>(nullptr);
        } else if (dialog == QLatin1String("customer")) {
            window = std::make_unique<ManageCustomers>(nullptr, false);
        } else if (dialog == QLatin1String("vendor")) {
            window = std::make_unique<ManageVendors>(nullptr);
        } else if (dialog == QLatin1String("lists")) {
            window = std::make_unique<ManageCategories>(nullptr, 1);
        } else if (dialog == QLatin1String("user")) {
            window = std::make_unique<ManageUsers>(nullptr);
        } else if (dialog == QLatin1String("roles")) {
            window = std::make_unique<ManageRoles>(nullptr);
        } else if (dialog == QLatin1String("sales")) {
            screen = PosFixture::makeScreen();
        } else if (dialog == QLatin1String("order")) {
            window = std::make_unique<AddEditPurchaseOrder>(nullptr, nullptr);
        } else if (dialog == QLatin1String("customer ledger")) {
            window = std::make_unique<AddEditCustomerLedger>(nullptr, noLedger, false);
        } else if (dialog == QLatin1String("vendor ledger")) {
            window = std::make_unique<AddEditVendorLedger>(nullptr, noLedger, false);
        } else if (dialog == QLatin1String("customer entry")) {
            window = std::make_unique<AddEditCustomerLedgerEntry>(nullptr, false, 1, -1);
        } else if (dialog == QLatin1String("vendor entry")) {
            window = std::make_unique<AddEditVendorLedgerEntry>(nullptr, false, 1, -1);
        } else if (dialog == QLatin1String("order line")) {
            window = std::make_unique<AddEditPOItemDialog>(nullptr, QString(), false);
        } else if (dialog == QLatin1String("company")) {
            window = std::make_unique<CompanyPage>(nullptr);
        } else {
            // Takes "expense" and also any key that has no branch of its own, so a new dialog
            // needs a branch as well as a data row.
            window = std::make_unique<AddEditExpenseDialog>(nullptr);
        }
        QWidget* top = screen ? static_cast<QWidget*>(screen.get()) : window.get();
        QStringList bound;
        // Has to be longer than the longest bound column. The checks below demand that the box
        // ends up exactly full, and a column of more than 300 characters could not be filled by
        // this text.
        const QString longText(300, QLatin1Char('x'));
        // Walks all child widgets instead of the listed names, so a box that gains a binding later
        // is tested without touching the table. Labels, buttons and other widgets without a column
        // are passed over.
        for (QWidget* box : top->findChildren<QWidget*>()) {
            const QString column = ColumnLengths::boundColumn(box);
            if (column.isEmpty()) {
                continue;
            }
            bound << box->objectName();
            // The binding is written as table, dot, column, so a value like tbl_7.NAME gives
            // "tbl_7" and "NAME". The byte arrays are named variables because the pointers passed
            // to the lookup must stay valid during the call.
            const QByteArray table = column.section(QLatin1Char('.'), 0, 0).toLatin1();
            const QByteArray name = column.section(QLatin1Char('.'), 1).toLatin1();
            const int length = ColumnLengths::of(table.constData(), name.constData());
            const QString what = box->objectName() + QStringLiteral(" (") + column + QLatin1Char(')');
            QVERIFY2(length > 0, qPrintable(what));
            // A limit of zero or less would mean an unlimited box, and one above the column's
            // length would let through text the column can't hold. Both are ruled out before
            // anything is typed.
            QVERIFY2(TextLengthLimit::limit(box) > 0 && TextLengthLimit::limit(box) <= length, qPrintable(what));
            if (auto* line = qobject_cast<QLineEdit*>(box)) {
                // Some boxes may start disabled, read-only or filled. They are opened up, and the
                // selection makes insert() replace what was there, so the size counted afterwards
                // comes from the new text alone.
                line->setEnabled(true);
                line->setReadOnly(false);
                line->selectAll();
                line->insert(longText);
                QVERIFY2(line->text().size() == length, qPrintable(what));
            } else if (auto* text = qobject_cast<QTextEdit*>(box)) {
                // Nothing is selected here: the text goes in at the cursor beside whatever the box
                // holds, and the total must still stop at the column's length.
                text->setReadOnly(false);
                text->insertPlainText(longText);
                QVERIFY2(text->toPlainText().size() == length, qPrintable(what));
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
                plain->setReadOnly(false);
                plain->insertPlainText(longText);
                QVERIFY2(plain->toPlainText().size() == length, qPrintable(what));
            } else {
                // A binding on any other kind of widget fails instead of being skipped, so no
                // bound column goes without a typed check.
                QFAIL(qPrintable(what + QStringLiteral(" is no text box")));
            }
        }
        // The loop above only tests boxes that are bound, so one that lost its binding would slip
        // through it unseen. This list catches that case.
        for (const QString& name : stored) {
            QVERIFY2(bound.contains(name), qPrintable(name + QStringLiteral(" is bound to no column")));
        }
    }

    // A customer whose name and contact fill their columns, chosen by card on
    // the sales screen: the sale stores them whole on either back end.
    void saleTakesTheCustomerWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("invoice") << 0;
        QTest::newRow("receipt") << 1;
    }

    void saleTakesTheCustomerWhole()
    {
        QFETCH(int, mode);
        // Static, so it survives from one data row to the next and each row gets a customer id of
        // its own: run in order, the invoice uses 701 and the receipt 702.
        static int next = 700;
        const qlonglong id = ++next;
        // The id in front keeps the names distinct, and the padding brings them to exactly 50
        // characters: "N701-" is 5 characters, followed by 45 times n. The contact is built the
        // same way, and the address is 200 characters long.
        const QString name = QStringLiteral("N%1-").arg(id).leftJustified(50, QLatin1Char('n'));
        const QString contact = QStringLiteral("C%1-").arg(id).leftJustified(50, QLatin1Char('7'));
        const QString address = QString(200, QLatin1Char('a'));
        QVERIFY(PosFixture::addCustomer(id, name, 0.0, QStringLiteral("c@example.com"), address, contact));
        QVERIFY(soapInStock());
        auto screen = PosFixture::makeScreen({{"POS_MODE", mode}});
        // The "ct#" prefix makes the scan choose a customer by id instead of a product. The name
        // is compared before anything is sold, so a failed lookup is told apart from a text cut
        // during the save.
        PosFixture::scan(screen.get(), QStringLiteral("ct#%1").arg(id));
        QCOMPARE(screen->customerName, name);
        PosFixture::scan(screen.get(), QStringLiteral("LENSOAP"));
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        // The transaction id still names the sale just paid. The three texts are compared exactly,
        // so a single character lost on either back end fails the row.
        QCOMPARE(PosFixture::salesRows(QStringLiteral("SELECT SHIP_NAME, SHIP_CONTACT, SHIP_ADDRESS FROM tbl_21 WHERE ID = ?"),
                                       {screen->transactionId.toLongLong()}),
                 (QList<QVariantList>{{name, contact, address}}));
    }

    // A sale stored with texts longer than its boxes take (an older file's)
    // opens with them whole and is saved again with them unchanged; the next
    // sale's boxes take their own lengths again.
    void storedLongSaleKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("invoice") << 0;
        QTest::newRow("receipt") << 1;
    }

    void storedLongSaleKept()
    {
        if (onServer) {
            QSKIP("A server column holds no text longer than its box.");
        }
        QFETCH(int, mode);
        QVERIFY(soapInStock());
        QString id;
        {
            // This screen lives only inside the block. It is gone before the row is changed by
            // SQL, so no open screen still holds the sale with its short texts.
            auto screen = PosFixture::makeScreen({{"POS_MODE", mode}});
            PosFixture::scan(screen.get(), QStringLiteral("LENSOAP"));
            screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
            id = screen->transactionId;
        }
        QVERIFY(!id.isEmpty());
        // The order is that of the columns in both statements below: name, contact, address,
        // notes, reference, ship via. The "END" mark would be the first thing lost if a text were
        // cut; the name, for one, is 123 characters where its box takes 100.
        const QVariantList stored{QString(120, QLatin1Char('n')) + QStringLiteral("END"),
                                  QString(110, QLatin1Char('c')) + QStringLiteral("END"),
                                  QString(300, QLatin1Char('a')) + QStringLiteral("END"),
                                  QString(300, QLatin1Char('o')) + QStringLiteral("END"),
                                  QString(130, QLatin1Char('r')) + QStringLiteral("END"),
                                  QString(130, QLatin1Char('v')) + QStringLiteral("END")};
        const QString select =
            QStringLiteral("SELECT SHIP_NAME, SHIP_CONTACT, SHIP_ADDRESS, NOTES, REFERENCE_NUMBER, SHIP_VIA FROM tbl_21 "
                           "WHERE ID = ?");
        // Written straight to the table, because the boxes would not accept texts this long. The
        // query after it proves they arrived whole; otherwise the later comparisons would say
        // nothing about the screen.
        PosFixture::salesRows(QStringLiteral("UPDATE tbl_21 SET SHIP_NAME = ?, SHIP_CONTACT = ?, SHIP_ADDRESS = ?, "
                                             "NOTES = ?, REFERENCE_NUMBER = ?, SHIP_VIA = ? WHERE ID = ?"),
                              stored + QVariantList{id.toLongLong()});
        QCOMPARE(PosFixture::salesRows(select, {id.toLongLong()}), QList<QVariantList>{stored});

        auto screen = PosFixture::makeScreen({{"POS_MODE", mode}});
        if (mode == 0) {
            screen->openInvoice(id);
        } else {
            screen->openReceipt(id);
        }
        QCOMPARE(screen->transactionId, id);
        // Position i here belongs to position i in the stored list, so the two must keep the same
        // order. The receipt's list is one shorter, and the loop then ends before the last stored
        // text.
        const QStringList boxes = mode == 0 ? QStringList{"lineShipName", "lineShipContact", "textShipAddress", "textNotes",
                                                          "lineRefNumber_invoice", "lineShipVia"}
                                            : QStringList{"lineCustomerName", "lineCustomerContact",
                                                          "textCustomerAddress", "textReceiptNotes",
                                                          "lineRefNumber_receipt"};
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(PosFixture::text(screen.get(), boxes.at(i)), stored.at(i).toString());
        }
        // Another line: the sale is saved again with its texts as they were.
        PosFixture::scan(screen.get(), QStringLiteral("LENSOAP"));
        screen->findChild<QPushButton*>(QStringLiteral("pushButtonPay"))->click();
        // The first sale wrote one line and this scan adds the second. Finding two shows that the
        // sale really was saved again under the same id; without that, unchanged texts would prove
        // nothing.
        QCOMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                        {id.toLongLong()})
                     .toInt(),
                 2);
        QVariantList expected = stored;
        if (mode == 1) {
            // A receipt has no ship via; its save writes a blank.
            expected[5] = QStringLiteral(" ");
        }
        QCOMPARE(PosFixture::salesRows(select, {id.toLongLong()}), QList<QVariantList>{expected});

        // A new sale: the boxes hold their columns' lengths again.
        screen->findChild<QPushButton*>(QStringLiteral("pushNew"))->click();
        // The new sale may begin only after the click has returned, so the test waits for the id
        // to change before it touches the boxes. Typing earlier could still reach the old sale.
        QTRY_VERIFY(screen->transactionId != id);
        auto* name = screen->findChild<QLineEdit*>(boxes.first());
        // Emptied first, so that the 300 characters meet an empty box. The same box has just held
        // a text of 123 characters, and ending at 100 shows that the room made for the opened sale
        // doesn't carry over to the next.
        name->setText(QString());
        name->insert(QString(300, QLatin1Char('x')));
        QCOMPARE(name->text().size(), 100);
    }

    // A 300-character name typed into the product dialog saves on either back end.
    void longProductNameSaves()
    {
        // The category is inserted before the dialog is created, so that the combo box can list
        // it.
        QVERIFY(QSqlQuery(*CDBManager::instance()->inventoryDatabase())
                    .exec(QStringLiteral("INSERT INTO tbl_2 (NAME) VALUES ('Food')")));
        AddEditProductDialog dialog(nullptr);
        dialog.findChild<QCheckBox*>(QStringLiteral("checkAutoGenerate"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("editName"))->insert(QString(300, QLatin1Char('L')));
        dialog.findChild<QLineEdit*>(QStringLiteral("editDescription"))->insert(QString(300, QLatin1Char('D')));
        auto* category = dialog.findChild<QComboBox*>(QStringLiteral("comboCategory"));
        // findText() gives -1 for a missing category, which would leave nothing chosen. The
        // comparison after it stops the test there, instead of at a save that fails for an
        // unrelated reason.
        category->setCurrentIndex(category->findText(QStringLiteral("Food")));
        QCOMPARE(category->currentText(), QStringLiteral("Food"));
        dialog.findChild<QPushButton*>(QStringLiteral("buttonAdd"))->click();
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        // The pattern finds the product at whatever length its name was stored, so a wrong cut
        // shows up as two differing texts and not as a missing row. If no row exists at all, the
        // dialog's status text becomes the failure message.
        QVERIFY(query.exec(QStringLiteral("SELECT NAME, DESCRIPTION FROM tbl_3 WHERE NAME LIKE 'LLL%'")));
        QVERIFY2(query.next(), qPrintable(dialog.findChild<QLabel*>(QStringLiteral("labelStatus"))->text()));
        // Of the 300 characters put into each box, the name keeps 150 and the description 250.
        QCOMPARE(query.value(0).toString(), QString(150, QLatin1Char('L')));
        QCOMPARE(query.value(1).toString(), QString(250, QLatin1Char('D')));
    }

    // Typed or pasted into a full address, the excess of the new text is
    // dropped; what the address held stays, its end included.
    void addressKeepsItsEnd_data()
    {
        // The last column, "kept", is the part of the typed text that still fits under the limit
        // of 200. With 198 held there is room for "xy" out of "xyz"; with 200 held nothing goes
        // in; with 199 held only "x" does.
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typed into a full address") << 200 << 10 << "xyz" << false << "";
        QTest::newRow("pasted into a full address") << 200 << 10 << "xyz" << true << "";
        QTest::newRow("pasted, room for two") << 198 << 10 << "xyz" << true << "xy";
        QTest::newRow("typed, room for two") << 198 << 0 << "xyz" << false << "xy";
        QTest::newRow("pasted at the end") << 199 << 199 << "xyz" << true << "x";
    }

    void addressKeepsItsEnd()
    {
        QFETCH(int, held);
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        ManageCustomers dialog(nullptr, false);
        auto* address = dialog.findChild<QTextEdit*>(QStringLiteral("textEditAddress"));
        // Key clicks and focus need a shown, active window, so the test stops here if the dialog
        // can't become one.
        QVERIFY(PosFixture::showActive(&dialog));
        QString before;
        for (int i = 0; i < held; ++i) {
            // A running alphabet instead of one repeated letter, so that a character lost or moved
            // anywhere changes the text. With equal letters, a cut at the end would look the same
            // as a cut in the middle.
            before += QChar('a' + i % 26);
        }
        address->setPlainText(before);
        QCOMPARE(address->toPlainText(), before);
        address->setFocus();
        QTextCursor cursor = address->textCursor();
        cursor.setPosition(position);
        address->setTextCursor(cursor);
        // The two ways put different demands on the limit. A paste brings all three characters at
        // once and has to be trimmed to the room left, while key clicks come one by one and are
        // refused once the box is full.
        if (paste) {
            QApplication::clipboard()->setText(typed);
            address->paste();
        } else {
            QTest::keyClicks(address, typed);
        }
        // With 198 held and the cursor at 10, the result is the first 10 characters, then "xy",
        // then the other 188, which makes 200.
        QCOMPARE(address->toPlainText(), before.left(position) + kept + before.mid(position));
        // The cursor must stand right after the accepted part, at 12 in that example, so that
        // further typing goes on from there.
        QCOMPARE(address->textCursor().position(), position + kept.size());
    }

    // A stored text longer than its box (an older version's or an import's)
    // is shown whole; the save refuses it by name and stores nothing, and
    // once shortened to the limit it saves.
    void storedTextLongerThanItsBox_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer name") << "customer" << "lineEditName" << 50 << "Name is longer than 50 characters.";
        QTest::newRow("customer address") << "customer" << "textEditAddress" << 200
                                          << "Address is longer than 200 characters.";
        QTest::newRow("vendor address") << "vendor" << "textEditAddress" << 200
                                        << "Address is longer than 200 characters.";
        QTest::newRow("product unit") << "product" << "lineEditQuantityUnitName" << 50
                                      << "Unit Name is longer than 50 characters.";
    }

    void storedTextLongerThanItsBox()
    {
        if (onServer) {
            QSKIP("A server column holds no text longer than its box.");
        }
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(int, limit);
        QFETCH(QString, message);
        // 13 characters over the limit, so 63 for a limit of 50. The mark at the end shows whether
        // the box displays the text to its last character.
        const QString stored = QString(limit + 10, QLatin1Char('s')) + QStringLiteral("END");
        QString select;
        std::unique_ptr<QWidget> window;
        QPushButton* save = nullptr;
        if (dialog == QLatin1String("product")) {
            PosFixture::Stock stock = PosFixture::stock(QStringLiteral("LONGUNIT"), QStringLiteral("Long unit"), 1, 2, 5);
            // The overlong unit name goes in through the fixture, not through the dialog, whose
            // box would refuse it.
            stock.unitName = stored;
            QVERIFY(PosFixture::addStock(stock, QStringLiteral("LONGUNIT")) > 0);
            const qlonglong id = PosFixture::inventoryValue(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = "
                                                                           "'LONGUNIT'")).toLongLong();
            auto product = std::make_unique<AddEditProductDialog>(nullptr);
            QSqlRecord record;
            QVERIFY(ProductStore::load(id, &record));
            product->setProductRecord(record);
            save = product->findChild<QPushButton*>(QStringLiteral("pushUpdate"));
            // Ownership moves but the dialog itself stays where it is, so the button pointer taken
            // just before remains valid.
            window = std::move(product);
            select = QStringLiteral("SELECT UNIT_NAME FROM tbl_3 WHERE ID = %1").arg(id);
        } else {
            const bool customer = dialog == QLatin1String("customer");
            // Only the box under test gets the overlong text. The other one gets a short, valid
            // value, so the refusal can only be about the box named in the row.
            const QString name = box == QLatin1String("lineEditName") ? stored : QStringLiteral("Long Text Ltd");
            const QString address = box == QLatin1String("textEditAddress") ? stored : QStringLiteral("1 Road");
            const QString table = customer ? QStringLiteral("tbl_7") : QStringLiteral("tbl_4");
            QVERIFY(ImportFixture::exec(QStringLiteral("INSERT INTO %1 (NAME, ADDRESS, EMAIL, CONTACT_NUMBER) "
                                                       "VALUES (?, ?, '', '')").arg(table),
                                        {name, address}));
            const QString column = box == QLatin1String("lineEditName") ? QStringLiteral("NAME") : QStringLiteral("ADDRESS");
            // The row just inserted has the highest id, which spares a search by a text that other
            // rows might share.
            const QString id = ImportFixture::value(QStringLiteral("SELECT MAX(ID) FROM %1").arg(table));
            select = QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(column, table, id);
            if (customer) {
                window = std::make_unique<ManageCustomers>(nullptr, false);
            } else {
                window = std::make_unique<ManageVendors>(nullptr);
            }
            auto* table_ = window->findChild<QTableView*>(QStringLiteral("tableView"));
            // The dialog was created after the insert, so its table can list the row. The id is
            // looked for in the first column as a whole string, because a match on the beginning
            // would also find 12 when asked for 1. Making that row current fills the edit boxes.
            const QModelIndexList found = table_->model()->match(table_->model()->index(0, 0), Qt::DisplayRole, id, 1,
                                                                 Qt::MatchFixedString);
            QCOMPARE(found.size(), 1);
            table_->setCurrentIndex(found.first());
            save = window->findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"));
        }
        QVERIFY(save);
        QWidget* edit = window->findChild<QWidget*>(box);
        auto textOf = [edit]() {
            auto* line = qobject_cast<QLineEdit*>(edit);
            // The cast relies on the data rows naming only line edits and QTextEdit boxes; another
            // kind of box needs a branch of its own here and where the shortened text is set.
            return line ? line->text() : static_cast<QTextEdit*>(edit)->toPlainText();
        };
        QCOMPARE(textOf(), stored);

        ModalAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Ok);
        // A click on a disabled button does nothing, and the wait for the message box would then
        // fail. Enabling it by hand takes the dialog's own button state out of this test.
        save->setEnabled(true);
        save->click();
        QVERIFY(answerer.waitUntilDone());
        // Only the beginning is compared, so the box may say more after the sentence that names
        // the field and its limit.
        QVERIFY2(answerer.last().text.startsWith(message), qPrintable(answerer.last().text));
        QCOMPARE(ImportFixture::value(select), stored);

        // Exactly as long as the limit: for 50, 47 characters and "END". This tests the longest
        // text allowed, and the mark tells it apart from the stored text merely cut at 50, which
        // would be the letter s throughout.
        const QString shortened = stored.left(limit - 3) + QStringLiteral("END");
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->setText(shortened);
        } else {
            static_cast<QTextEdit*>(edit)->setPlainText(shortened);
        }
        save->click();
        QTRY_COMPARE(ImportFixture::value(select), shortened);
    }

    // One file line per text at and past its column's length: the same
    // lines are stored, and the same refused with nothing of them written,
    // on either back end.
    void importedTexts_data()
    {
        // The column number counts from 1, as in the importer's messages. Each query counts the
        // rows that hold the text in the table and column where that field is stored.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("stored");
        const struct
        {
            const char* what;
            int column;
            int length;
            const char* select;
        } texts[] = {
            {"category", 1, 100, "SELECT COUNT(*) FROM tbl_2 WHERE NAME = ?"},
            {"product name", 2, 150, "SELECT COUNT(*) FROM tbl_3 WHERE NAME = ?"},
            {"product code", 3, 50, "SELECT COUNT(*) FROM tbl_3 WHERE PRODUCT_CODE = ?"},
            {"sub-category", 4, 100, "SELECT COUNT(*) FROM tbl_2_4 WHERE NAME = ?"},
            {"unit", 12, 50, "SELECT COUNT(*) FROM tbl_3 WHERE UNIT_NAME = ?"},
            {"sub unit", 13, 50, "SELECT COUNT(*) FROM tbl_3 WHERE SUB_UNIT_NAME = ?"},
            {"stock code", 16, 50, "SELECT COUNT(*) FROM tbl_10 WHERE BAR_CODE = ?"},
            {"vendor", 17, 50, "SELECT COUNT(*) FROM tbl_4 WHERE NAME = ?"},
            {"batch", 18, 100, "SELECT COUNT(*) FROM tbl_10 WHERE BATCH_NUMBER = ?"},
            {"storage location", 20, 100, "SELECT COUNT(*) FROM tbl_10 WHERE STORAGE_LOCATION = ?"},
        };
        // Each entry gives two rows, one on either side of the limit: "unit at 50" must be stored
        // and "unit at 51" refused. A changed column length therefore needs only its one number
        // altered here.
        for (const auto& t : texts) {
            QTest::addRow("%s at %d", t.what, t.length) << t.column << t.length << QString::fromLatin1(t.select) << true;
            QTest::addRow("%s at %d", t.what, t.length + 1)
                << t.column << t.length + 1 << QString::fromLatin1(t.select) << false;
        }
    }

    void importedTexts()
    {
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(QString, select);
        QFETCH(bool, stored);
        static int lineNumber = 0;
        // Every row imports under a new code, IMP1, IMP2 and so on. The rows share the databases,
        // and this keeps one row's counts from including another's products.
        const QString code = QStringLiteral("IMP%1").arg(++lineNumber);
        QString text = code + QLatin1Char('-');
        // Filled up to the exact length with the code in front. For the first row at length 100,
        // "IMP1-" is followed by 95 letters, so the text is unique as well as long enough.
        while (text.size() < length) {
            text += QChar('a' + text.size() % 26);
        }
        QStringList fields = ImportFixture::fields(QStringLiteral("Imported"), QStringLiteral("Imported ") + code, code,
                                                   {{23, QStringLiteral("1")}, {25, QStringLiteral("2")}});
        // The list counts from 0 and the file's columns from 1. The tested text replaces the
        // default field, so the rest of the line stays valid and its length is the only possible
        // reason for a refusal.
        fields[column - 1] = text;
        const QString path = ImportFixture::writeFile(TestEnvironment::root() + QStringLiteral("/%1.csv").arg(code),
                                                      ImportFixture::header() + ImportFixture::line(fields));
        // Starts at a value that neither outcome expects, so an import that never sets the count
        // can't pass.
        int records = -1;
        bool good = false;
        const QString log = ImportFixture::runImport(path, path + QStringLiteral(".log"), &records, &good);
        if (stored) {
            QCOMPARE(log, QString());
            QCOMPARE(records, 1);
            QCOMPARE(ImportFixture::value(select, {text}), QStringLiteral("1"));
        } else {
            // In a refused row the length is one past the limit, so the message has to name length
            // - 1: for 51 characters it says 50. The header is not counted, which makes the first
            // data line number 1.
            QCOMPARE(log, QStringLiteral("Error at line 1. The value in column %1 is longer than %2 characters.\n")
                              .arg(column)
                              .arg(length - 1));
            QCOMPARE(records, 0);
            QVERIFY(!good);
            QCOMPARE(ImportFixture::value(select, {text}), QStringLiteral("0"));
            // The product is searched under its ordinary name too. An overlong batch or vendor,
            // for example, must not leave behind a product written before the fault was found.
            QCOMPARE(ImportFixture::value(QStringLiteral("SELECT COUNT(*) FROM tbl_3 WHERE NAME = ?"),
                                          {QStringLiteral("Imported ") + code}),
                     QStringLiteral("0"));
        }
    }

    // A stock code and unit names of the full length sell: the sale line
    // holds them whole.
    void fullLengthCodeSells()
    {
        // One letter and 49 digits make the full 50 characters.
        const QString code = QStringLiteral("C") + QString(49, QLatin1Char('7'));
        PosFixture::Stock stock = PosFixture::stock(code, QStringLiteral("Long coded"), 4, 3, 10);
        stock.unitName = QString(50, QLatin1Char('U'));
        stock.subUnitName = QString(50, QLatin1Char('S'));
        QVERIFY(PosFixture::addStock(stock, QStringLiteral("LONGCODED")) > 0);
        auto screen = PosFixture::makeScreen();
        PosFixture::scan(screen.get(), code);
        // The line is read right after the scan, without paying, and may take a moment to appear.
        // Soap lines from the other tests are left out; one row is expected, so another test that
        // sells a different product would have to be excluded here as well.
        QTRY_COMPARE(PosFixture::salesRows(QStringLiteral("SELECT BAR_CODE, UNIT_NAME, SUB_UNIT_NAME FROM tbl_22 WHERE "
                                                          "BAR_CODE <> 'LENSOAP'")),
                     (QList<QVariantList>{{code, stock.unitName, stock.subUnitName}}));
        const QPair<qint64, qint64> left = PosFixture::stockOf(code);
        // Ten units of 4 make 40 sub-units, and the scan sells one whole unit, leaving 36.
        // Counting in sub-units makes the check independent of how the remainder is split between
        // the two numbers.
        QCOMPARE(left.first * 4 + left.second, qint64(36));
    }

    // A stock code stored longer than the box takes (an older import's) is
    // shown whole, so an update keeps the row's code instead of a cut one.
    void longStoredStockCodeKept()
    {
        // 60 characters, ten more than the import accepts for a stock code.
        const QString code = QStringLiteral("OLD") + QString(57, QLatin1Char('9'));
        QVERIFY(PosFixture::addStock(PosFixture::stock(code, QStringLiteral("Old import"), 1, 2, 10),
                                     QStringLiteral("OLDIMPORT")) > 0);
        CAddNewItemsBatch dialog(nullptr);
        dialog.selectProductStock(QStringLiteral("OLDIMPORT"), code);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditBarCode"))->text(), code);
        dialog.findChild<QLineEdit*>(QStringLiteral("lineQuantity"))->setText(QStringLiteral("15"));
        dialog.findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->click();
        // The quantity is looked up under the full code. Had the update written a shortened code,
        // this lookup would never reach 15.
        QTRY_COMPARE(PosFixture::stockOf(code).first, qint64(15));
        // Still a single stock row for the product, so the update changed the existing row and did
        // not add a second one beside it.
        QCOMPARE(PosFixture::inventoryValue(QStringLiteral("SELECT COUNT(*) FROM tbl_10 WHERE PRODUCT_ID = "
                                                           "(SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = 'OLDIMPORT')"))
                     .toInt(),
                 1);
    }
};

CORVALO_TEST_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
