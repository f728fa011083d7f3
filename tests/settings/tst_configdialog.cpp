/*
 * Drives ConfigDialog, which takes a business type on one page and currency and company name on
 * the next, through its real widgets, and checks what ends up in the settings. Each test builds
 * its own dialog, finds widgets by object name, clicks or types, and then reads the shared
 * QSettings of CAppContext. init() empties that store before each test and data row, so a key
 * found later was written during that test. The cases cover the defaults of each type, going back,
 * a refused empty currency and attempts to dismiss the dialog.
 */
#include "Artifacts.h"
#include "CAppContext.h"
#include "ConfigDialog.h"
#include "ConfigSettings.h"
#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QStackedWidget>
#include <QSettings>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QVariant>

// Searches all descendants, not just direct children. A missing name ends the test program through
// qFatal(), so callers use the result without a null check.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}

class TestConfigDialog : public QObject
{
    Q_OBJECT

private:
    QSettings* settings() { return CAppContext::instance()->settings; }

    void clearStore()
    {
        // sync() brings the file to the emptied state too, so nothing of an earlier test is read
        // back from it.
        settings()->clear();
        settings()->sync();
    }

private slots:
    void init() { clearStore(); }

    void businessTypes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expiry");
        QTest::addColumn<bool>("posButtons");
        QTest::addColumn<QString>("subItems");
        // The expected defaults differ by type: only garments and shoes have expiry off, only
        // pharmacy has the POS buttons off, and the sub-items mode is "y" for pharmacy, grocery,
        // other and bakery.
        QTest::newRow("pharmacy") << "push_pharmacy" << "PHARMACY" << "Your Selection is Pharmacy Business" << true << false << "y";
        QTest::newRow("grocery") << "push_grocery" << "GROCERY" << "Your Selection is Grocery Business" << true << true << "y";
        QTest::newRow("cafe") << "push_food" << "CAFE" << "Your Selection is Food & Restaurant Business" << true << true << "n";
        QTest::newRow("electronics") << "push_electronics" << "ELECTRONICS"
                                     << "Your Selection is Electronics & Mobile Business" << true << true << "n";
        QTest::newRow("garments") << "push_garments" << "GARMENTS" << "Your Selection is Garments Business" << false << true << "n";
        QTest::newRow("other") << "push_other" << "OTHER" << "Your Selection is Other Business" << true << true << "y";
        QTest::newRow("bakery") << "push_bakery" << "BAKERY" << "Your Selection is Bakery Business" << true << true << "y";
        QTest::newRow("shoes") << "push_shoes" << "SHOES" << "Your Selection is Shoes Business" << false << true << "n";
    }

    // Each picture stores its type and the three defaults that follow from it,
    // and ConfigSettings reports the new type at once.
    void businessTypes()
    {
        QFETCH(QString, button);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(bool, expiry);
        QFETCH(bool, posButtons);
        QFETCH(QString, subItems);

        ConfigDialog dialog(nullptr);
        // Shown first, as isVisible() is false for any child of a hidden dialog and the check on
        // the frame would prove nothing.
        dialog.show();
        QVERIFY(!child<QWidget>(&dialog, "frame")->isVisible());
        dialog.findChild<QPushButton*>(button)->click();
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 1);
        QVERIFY(child<QWidget>(&dialog, "frame")->isVisible());
        QCOMPARE(child<QLabel>(&dialog, "label_selection")->text(), message);
        child<QLineEdit>(&dialog, "line_currency")->setText(QStringLiteral("Rs"));
        // The outer blanks have to come back unchanged from the store below: the name is not
        // trimmed.
        child<QLineEdit>(&dialog, "line_company")->setText(QStringLiteral("  Corner Shop "));
        child<QPushButton>(&dialog, "push_next")->click();

        QVERIFY(!dialog.isVisible());
        QCOMPARE(settings()->value("BUSINESS_TYPE").toString(), type);
        QCOMPARE(settings()->value("CURRENCY_SYMBOL").toString(), QStringLiteral("Rs"));
        QCOMPARE(settings()->value("REPORT_COMPANY_NAME").toString(), QStringLiteral("  Corner Shop "));
        QCOMPARE(settings()->value("default_has_expiry_date").toBool(), expiry);
        QCOMPARE(settings()->value("show_pos_buttons_temp").toBool(), posButtons);
        QCOMPARE(settings()->value("SUB_ITEMS_MODE").toString(), subItems);
        // This key has to stay absent: finishing the dialog does not set it.
        QVERIFY(!settings()->contains("config_applied"));
        QCOMPARE(ConfigSettings::instance()->businessType, type);
    }

    // Previous keeps the choice until another picture replaces it; an empty
    // name becomes "My Company Name" and a blank currency passes as typed.
    void backAndDefaults()
    {
        ConfigDialog dialog(nullptr);
        dialog.show();
        Artifacts::saveScreenshot(&dialog, "business_type");
        child<QPushButton>(&dialog, "push_pharmacy")->click();
        child<QPushButton>(&dialog, "push_back")->click();
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 0);
        QVERIFY(!child<QWidget>(&dialog, "frame")->isVisible());
        QCOMPARE(dialog.businessType, QStringLiteral("PHARMACY"));
        child<QPushButton>(&dialog, "push_shoes")->click();
        // A single blank is not empty, so it passes where emptyCurrencyRefused() is stopped.
        child<QLineEdit>(&dialog, "line_currency")->setText(QStringLiteral(" "));
        Artifacts::saveScreenshot(&dialog, "details");
        // Return in the currency field has to finish the dialog as a click on Next does.
        QTest::keyClick(child<QLineEdit>(&dialog, "line_currency"), Qt::Key_Return);

        QVERIFY(!dialog.isVisible());
        QCOMPARE(settings()->value("BUSINESS_TYPE").toString(), QStringLiteral("SHOES"));
        QCOMPARE(settings()->value("CURRENCY_SYMBOL").toString(), QStringLiteral(" "));
        QCOMPARE(settings()->value("REPORT_COMPANY_NAME").toString(), QStringLiteral("My Company Name"));
        // Pharmacy would have left true and "y"; false and "n" show that the defaults follow the
        // later choice of shoes.
        QCOMPARE(settings()->value("default_has_expiry_date").toBool(), false);
        QCOMPARE(settings()->value("SUB_ITEMS_MODE").toString(), QStringLiteral("n"));
    }

    // Next without a currency warns, keeps the dialog on the details page with
    // the focus in the currency field, and writes nothing.
    void emptyCurrencyRefused()
    {
        ModalAnswerer answerer;
        // The answer has to be ready before the click that raises the warning.
        answerer.answerMessageBox(QMessageBox::Ok);
        ConfigDialog dialog(nullptr);
        dialog.show();
        // Keyboard focus goes to widgets of the active window, so the dialog is made active before
        // the focus is checked.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        child<QPushButton>(&dialog, "push_grocery")->click();
        child<QPushButton>(&dialog, "push_next")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.records().size(), 1);
        QCOMPARE(answerer.records().first().title, QStringLiteral("Error"));
        QCOMPARE(answerer.records().first().text, QStringLiteral("Please type the currency symbol that you want to use."));
        QVERIFY(answerer.failures().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentIndex(), 1);
        // Retried for a while, as the focus may move only once events are processed. The cast
        // gives both sides the same type, which the comparison needs.
        QTRY_COMPARE(dialog.focusWidget(), static_cast<QWidget*>(child<QLineEdit>(&dialog, "line_currency")));
        settings()->sync();
        QVERIFY(!settings()->contains("BUSINESS_TYPE"));
        QVERIFY(!settings()->contains("CURRENCY_SYMBOL"));
    }

    // Neither Escape nor a close from the window system ends the dialog.
    void cannotBeDismissed()
    {
        ConfigDialog dialog(nullptr);
        dialog.setModal(true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Escape is tried here on the page of pictures, and below from a line edit on the details
        // page.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        child<QPushButton>(&dialog, "push_bakery")->click();
        QTest::keyClick(child<QLineEdit>(&dialog, "line_company"), Qt::Key_Escape);
        QVERIFY(dialog.isVisible());

        // What the title-bar button sends: a close to the native window, which
        // reaches the dialog as a spontaneous close event.
        QCloseEvent close;
        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
        // A QCloseEvent starts out accepted, so a cleared flag means that the close was refused.
        QVERIFY(!close.isAccepted());
        QVERIFY(dialog.isVisible());
        // The customize hint switches off the default title bar hints, so that leaving out the
        // close button takes effect.
        QVERIFY(dialog.windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }
};

CORVALO_TEST_MAIN(TestConfigDialog)
#include "tst_configdialog.moc"
