#include "CAppContext.h"
#include "CPOS.h"
#include "DialogRegistry.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <memory>
#include <QKeySequence>
#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

// Where the keyboard focus is after the sales screen's buttons, keys and
// clicks: never on a button, so the next scan is taken as a scan.
class TestSalesScreenFocus : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;
    std::unique_ptr<QDialog> host;
    CPOS* screen = nullptr;

    template <typename T = QWidget>
    T* w(const QString& name)
    {
        return screen->findChild<T*>(name);
    }

    // A screen in a host dialog, shown and active, its start-up focus done.
    bool open()
    {
        PosFixture::resetSettings();
        host = std::make_unique<QDialog>();
        auto* layout = new QGridLayout(host.get());
        screen = new CPOS(host.get());
        layout->addWidget(screen);
        host->resize(1354, 727);
        if (!activate()) {
            return false;
        }
        QLineEdit* scanner = w<QLineEdit>(QStringLiteral("lineBarcodeScannerInput"));
        return QTest::qWaitFor([scanner] { return scanner->hasFocus(); });
    }

    bool activate()
    {
        host->show();
        host->raise();
        QApplication::setActiveWindow(host.get());
        return QTest::qWaitForWindowActive(host.get());
    }

    // The widget that has the focus in the screen's window (while another
    // window is active too), by name.
    QString focusName() const
    {
        QWidget* focus = host->focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // A button that takes the focus from a click and can be pressed now.
    static bool pressable(QPushButton* button)
    {
        return !button->objectName().isEmpty() && button->focusPolicy() != Qt::NoFocus && button->isVisible()
               && button->isEnabled();
    }

    // Types a code into the focused widget and presses Enter, as a scanner does.
    void scanIntoFocus(const QString& code)
    {
        // The window is active again once a dialog it opened has closed.
        QVERIFY(activate());
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        PosFixture::resetContext(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
        QVERIFY(PosFixture::addStock(PosFixture::stock("PEN", "Pen", 1, 1.20, 500)) > 0);
        // A second category and product to choose in the combos.
        PosFixture::Stock saw = PosFixture::stock("SAW", "Saw", 1, 9.50, 20);
        saw.category = QStringLiteral("Tools");
        QVERIFY(PosFixture::addStock(saw) > 0);
        // A customer picker that hands back its customer at once.
        DialogRegistry::instance().registerFactory(
            QStringLiteral("customer_picker"), [](QWidget* parent, const QVariant&) -> QDialog* {
                auto* picker = new QDialog(parent);
                picker->setProperty("selection", QVariantMap{{"id", "17"}, {"name", "Nadia Brook"}, {"discount", 5.0}});
                QPointer<QDialog> guard(picker);
                QTimer::singleShot(0, picker, [guard] { guard->accept(); });
                return picker;
            });
    }

    void init()
    {
        CAppContext::instance()->mainWindow = &mainWindow;
        PosFixture::loginAdministrator();
    }

    void cleanup()
    {
        host.reset();
        screen = nullptr;
    }

    void cleanupTestCase()
    {
        DialogRegistry::instance().registerFactory(QStringLiteral("customer_picker"), nullptr);
    }

    // Every push button of the form, by a click and by its key, and every
    // screen shortcut that does not place the focus itself: the focus ends
    // where SetFocusOnBarCode puts it (Custom Rate: in the price box).
    void everyButtonAndShortcutGivesTheFocusBack()
    {
        QVERIFY(open());
        UrlRecorder urls;
        ModalAnswerer answerer; // closes whatever dialog an action opens
        auto* scanner = w<QLineEdit>(QStringLiteral("lineBarcodeScannerInput"));
        auto* cart = w(QStringLiteral("tableViewItems"));
        const QList<QPushButton*> buttons = screen->findChildren<QPushButton*>();
        // Where the focus may be after a button: the scanner line, or where
        // the button's own action puts it.
        auto expected = [](QObject* action) {
            const QString name = action->objectName();
            if (name == QLatin1String("push_tax_rate")) {
                return QStringList{QStringLiteral("lineSelectedSalePrice")};
            }
            if (name == QLatin1String("pushReadyForScanner")) {
                return QStringList{QStringLiteral("lineBarcodeScannerInput"), QStringLiteral("comboBoxProducts")};
            }
            return QStringList{QStringLiteral("lineBarcodeScannerInput")};
        };
        QStringList walked;
        for (QPushButton* button : buttons) {
            if (button->objectName() == QLatin1String("pushButtonClose") || !pressable(button)) {
                continue;
            }
            walked << button->objectName();
            PosFixture::scan(screen, QStringLiteral("PEN"));
            QVERIFY(activate());
            scanner->setFocus();
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(activate());
            QTRY_VERIFY2(expected(button).contains(focusName()),
                         qPrintable(button->objectName() + QStringLiteral(" click: ") + focusName()));

            if (button->shortcut().isEmpty() || !pressable(button)) {
                continue;
            }
            // From the cart: a line edit keeps editing keys (Del, Home) for itself.
            QVERIFY(activate());
            cart->setFocus();
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            QTest::keySequence(cart, button->shortcut());
            // A key clicks its button when the animated press ends.
            QTRY_COMPARE(clicked.count(), 1);
            QVERIFY(activate());
            QTRY_VERIFY2(expected(button).contains(focusName()),
                         qPrintable(button->objectName() + QStringLiteral(" key ")
                                    + button->shortcut().toString() + QStringLiteral(": ") + focusName()));
        }
        for (QShortcut* shortcut : screen->findChildren<QShortcut*>()) {
            const QString key = shortcut->key().toString();
            if (shortcut->property("keepsFocus").toBool() || key == QLatin1String("Ctrl+X")) {
                continue;
            }
            walked << key;
            QVERIFY(activate());
            cart->setFocus();
            QSignalSpy activated(shortcut, &QShortcut::activated);
            QTest::keySequence(cart, shortcut->key());
            QCOMPARE(activated.count(), 1);
            QVERIFY(activate());
            QTRY_VERIFY2(focusName() == QLatin1String("lineBarcodeScannerInput"),
                         qPrintable(key + QStringLiteral(": ") + focusName()));
        }
        // The walk met the buttons this rule was made for.
        for (const char* name : {"pushCustomers", "push_pricing", "checkReturnMode", "pushPriceCheck", "pushNew"}) {
            QVERIFY2(walked.contains(QLatin1String(name)), name);
        }
        QVERIFY(walked.contains(QStringLiteral("Ctrl+1")));
    }

    // After F10 (a customer chosen) and after a click on Wholesale, the
    // scanner's code and Enter are a scan: the line is added and the
    // customer stays.
    void scanAfterCustomersAndWholesale()
    {
        QVERIFY(open());
        auto* customers = w<QPushButton>(QStringLiteral("pushCustomers"));
        auto* pricing = w<QPushButton>(QStringLiteral("push_pricing"));

        QTest::keyClick(w<QLineEdit>(QStringLiteral("lineBarcodeScannerInput")), Qt::Key_F10);
        QTRY_VERIFY(customers->isChecked());
        QTRY_COMPARE(focusName(), QStringLiteral("lineBarcodeScannerInput"));
        scanIntoFocus(QStringLiteral("PEN"));
        QTRY_COMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                            {screen->transactionId})
                         .toInt(),
                     1);
        QVERIFY(customers->isChecked());
        QCOMPARE(screen->customerId, QStringLiteral("17"));

        QTest::mouseClick(pricing, Qt::LeftButton);
        QTRY_COMPARE(focusName(), QStringLiteral("lineBarcodeScannerInput"));
        scanIntoFocus(QStringLiteral("PEN"));
        QTRY_COMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                            {screen->transactionId})
                         .toInt(),
                     2);
        QVERIFY(customers->isChecked());
        QCOMPARE(screen->customerId, QStringLiteral("17"));
    }

    // A click into an entry box selects its text, so typing replaces it.
    void clickSelectsTheEntryBox_data()
    {
        QTest::addColumn<QString>("box");
        for (const char* box : {"lineEditItems", "lineEditSubItems", "lineEditDiscount", "lineEditAbsDiscount",
                                "lineSelectedSalePrice", "lineEditPaid", "lineEditAdjustment"}) {
            QTest::newRow(box) << QString::fromLatin1(box);
        }
    }

    void clickSelectsTheEntryBox()
    {
        QFETCH(QString, box);
        QVERIFY(open());
        auto* edit = w<QLineEdit>(box);
        QVERIFY(edit);
        edit->setText(QStringLiteral("12"));
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), QStringLiteral("12"));
        // A click into the box that has the focus already selects too.
        QTest::keyClick(edit, Qt::Key_End);
        QCOMPARE(edit->selectedText(), QString());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
        QCOMPARE(edit->selectedText(), QStringLiteral("12"));
    }

    // A click into the items table and a choice made with the mouse in the
    // category or product search combo give the focus back to the scanner,
    // so the next scan is a scan; Ctrl+G and Ctrl+F put it in their combo,
    // where a choice made with the keys leaves it.
    void mouseChoicesGiveTheFocusBack_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("items table, click") << "tableViewItems" << QKeySequence();
        QTest::newRow("category, mouse") << "comboCategory" << QKeySequence();
        QTest::newRow("product search, mouse") << "comboBoxProducts" << QKeySequence();
        QTest::newRow("category, Ctrl+G") << "comboCategory" << QKeySequence(Qt::CTRL + Qt::Key_G);
        QTest::newRow("product search, Ctrl+F") << "comboBoxProducts" << QKeySequence(Qt::CTRL + Qt::Key_F);
    }

    void mouseChoicesGiveTheFocusBack()
    {
        QFETCH(QString, widget);
        QFETCH(QKeySequence, key);
        QVERIFY(open());
        PosFixture::scan(screen, QStringLiteral("PEN"));
        QVERIFY(activate());
        auto* scanner = w<QLineEdit>(QStringLiteral("lineBarcodeScannerInput"));
        scanner->setFocus();
        if (auto* table = w<QTableView>(widget)) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->model()->index(0, 1)).center());
        } else {
            auto* combo = w<QComboBox>(widget);
            QVERIFY(combo);
            QVERIFY(combo->count() > 1);
            if (key.isEmpty()) {
                // As a mouse press gives it the focus (the popup's own choice
                // is not driven here).
                combo->setFocus(Qt::MouseFocusReason);
            } else {
                QTest::keySequence(scanner, key);
            }
            QTRY_COMPARE(focusName(), widget);
            const int other = combo->currentIndex() == 1 ? 0 : 1;
            combo->setCurrentIndex(other);
            emit combo->activated(other);
            if (!key.isEmpty()) {
                QCoreApplication::processEvents();
                QCOMPARE(focusName(), widget);
                return;
            }
        }
        QVERIFY(activate());
        QTRY_COMPARE(focusName(), QStringLiteral("lineBarcodeScannerInput"));
        scanIntoFocus(QStringLiteral("PEN"));
        QTRY_COMPARE(PosFixture::salesValue(QStringLiteral("SELECT COUNT(*) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                            {screen->transactionId})
                         .toInt(),
                     2);
    }

    // Right after a scan: a click into Quantity, 3 and Enter make the line 3.
    void quantityTypedAfterAClick()
    {
        QVERIFY(open());
        PosFixture::scan(screen, QStringLiteral("PEN"));
        auto* quantity = w<QLineEdit>(QStringLiteral("lineEditItems"));
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        QTest::mouseClick(quantity, Qt::LeftButton, Qt::NoModifier, QPoint(quantity->width() - 4, quantity->height() / 2));
        QTRY_VERIFY(quantity->hasFocus());
        QTest::keyClicks(quantity, QStringLiteral("3"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QTRY_COMPARE(PosFixture::salesValue(QStringLiteral("SELECT SUM(QUANTITY) FROM tbl_22 WHERE TRANSACTION_ID = ?"),
                                            {screen->transactionId})
                         .toInt(),
                     3);
    }
};

CORVALO_TEST_MAIN(TestSalesScreenFocus)
#include "tst_sales_screen_focus.moc"
