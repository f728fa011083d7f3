/*
 * Runs the barcode dialog through its customer and login presets and checks the fields, the copied
 * image and the settings left behind. Each test builds its own dialog, applies a preset, shows it
 * and presses the copy button; the clipboard image is saved as a PNG and decoded, so the symbol
 * itself is checked and not just the text box. The main window made once in initTestCase() is
 * shared by the tests.
 */
#include "Artifacts.h"
#include "BarcodeSettings.h"
#include "CAppContext.h"
#include "DocumentTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

#include <memory>
#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QVariant>

using namespace DocumentTestSupport;

// Customer and login cards as customer and user management preset them:
// copied to the clipboard and decoded back.
class TestBarcodeCards : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingMainWindow> mainWindow;

    // Looks a widget up by object name and type. qFatal ends the whole run when it is missing, so
    // callers use the result without a null check.
    template <typename T>
    static T* child(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no child %s", name);
        }
        return found;
    }

    // Presses the copy button, answers its box and decodes the clipboard image.
    static QByteArray copyAndDecode(QDialog& dialog, const QString& pngName, ModalAnswerer& answerer)
    {
        // An image decoded later must come from this click and not from an earlier copy.
        QGuiApplication::clipboard()->clear();
        // Queued before the click, since a modal box would hold click() until it is answered.
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushCopyLabel")->click();
        // A box that never came gives an empty result, which fails the caller's comparison.
        if (!answerer.waitUntilDone()) {
            return QByteArray();
        }
        const QString path = Artifacts::path(pngName);
        QGuiApplication::clipboard()->image().save(path);
        return decode(path);
    }

    // QVERIFY returns without a value on failure, so this helper has to be void.
    static void showDialog(QDialog& dialog)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        mainWindow = std::make_unique<RecordingMainWindow>();
        // The context gets a raw pointer while the member keeps ownership, so the window must stay
        // alive as long as dialogs are made.
        CAppContext::instance()->mainWindow = mainWindow.get();
        resetSettings();
    }

    void customerCard()
    {
        ModalAnswerer answerer;
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        dialog.setupCustomerCard("17", "Ann Lee");
        // The card is drawn anew once the set-up has put the code in again.
        QSignalSpy redrawn(child<QLineEdit>(&dialog, "lineCodeValue"), &QLineEdit::textChanged);
        showDialog(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Customer Code Generator"));
        // The preset puts "CT#" in front of the customer number: "17" becomes "CT#17".
        QCOMPARE(child<QLineEdit>(&dialog, "lineCodeValue")->text(), QStringLiteral("CT#17"));
        QVERIFY(!child<QLineEdit>(&dialog, "lineCodeValue")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dialog, "lineProductName")->isEnabled());
        QVERIFY(!child<QWidget>(&dialog, "group_mode_selection")->isVisible());
        QVERIFY(!child<QWidget>(&dialog, "pushOk")->isVisible());
        QVERIFY(child<QWidget>(&dialog, "group_customer_message")->isVisible());
        QCOMPARE(child<QPushButton>(&dialog, "pushCopyLabel")->text(), QStringLiteral("Copy Customer Code"));
        QCOMPARE(child<QLabel>(&dialog, "label_bar_value")->text(), QStringLiteral("Customer ID"));

        // The emptiness check comes first because last() must not be called on an empty list. The
        // spy was attached after the set-up, so only a later change to the code can satisfy this.
        QTRY_VERIFY(!redrawn.isEmpty() && redrawn.last().first().toString() == QStringLiteral("CT#17"));
        Artifacts::saveScreenshot(&dialog, "customer_card_dialog");
        QCOMPARE(copyAndDecode(dialog, "customer_card.png", answerer), QByteArray("CT#17"));
        QCOMPARE(answerer.last().title, QStringLiteral("BarCode Generator"));
        QVERIFY(answerer.failures().isEmpty());
    }

    void loginCard()
    {
        ModalAnswerer answerer;
        // A stored spacing of 12 gives the 0 checked below its meaning: it has to come from the
        // login preset.
        appSettings()->setValue("bc_spacing", 12);
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        dialog.setupLoginCard();
        showDialog(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Login Barcode Generator"));
        auto* password = child<QLineEdit>(&dialog, "lineCodeValue");
        auto* login = child<QLineEdit>(&dialog, "lineProductName");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->placeholderText(), QStringLiteral("Enter password here"));
        QCOMPARE(login->placeholderText(), QStringLiteral("Enter login name here"));
        QCOMPARE(child<QLabel>(&dialog, "label_prod_name")->text(), QStringLiteral("Login Name"));
        QCOMPARE(child<QSpinBox>(&dialog, "spinSpacing")->value(), 0);

        QTest::keyClicks(login, "anna");
        QTest::keyClicks(password, "S3cret-77");
        // Lets pending events run before the screenshot.
        QTest::qWait(50);
        Artifacts::saveScreenshot(&dialog, "login_card_dialog");
        const QByteArray decoded = copyAndDecode(dialog, "login_card.png", answerer);
        // The symbol carries the login name, two tabs and the password in one string.
        QCOMPARE(decoded, QByteArray("anna\t\tS3cret-77"));

        // Closing stores the card's layout, never the password.
        child<QPushButton>(&dialog, "pushCancel")->click();
        // Read after the dialog was cancelled, so cancelling stores the layout too; the spacing of
        // 12 set at the start is now 0.
        QCOMPARE(storedSetting("bc_height"), QStringLiteral("200"));
        QCOMPARE(storedSetting("bc_width"), QStringLiteral("350"));
        QCOMPARE(storedSetting("bc_spacing"), QStringLiteral("0"));
        // Searches the raw bytes of the settings file, so the password is found under whatever key
        // it might be stored.
        QVERIFY(!settingsFileBytes().contains("S3cret-77"));
        Artifacts::keep(TestEnvironment::settingsFile(), "settings.ini");
        answerer.writeTranscript();
        QVERIFY(answerer.failures().isEmpty());
    }
};

CORVALO_TEST_MAIN(TestBarcodeCards)
#include "tst_barcode_cards.moc"
