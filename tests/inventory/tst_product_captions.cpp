/*
 * Opens the product dialog for a cafe, changes its attribute captions through the configuration
 * dialog, and checks the result in both the settings file and the open product dialog. The single
 * test runs as a sequence: default captions, a save with one caption emptied, then an edit that is
 * closed without saving. The configuration dialog is modal, so its steps run in functions queued
 * on the answerer before the button that opens it is clicked. What they read is handed out and
 * compared once the dialog has closed.
 */
#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"
#include "ProductFixture.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

using namespace ProductFixture;

namespace {

// The order is attributes 1 to 3, then the sub-category; the expected list in the test follows it.
QStringList captionsOf(QWidget* config)
{
    QStringList values;
    for (const char* name : {"line_attrib_1", "line_attrib_2", "line_attrib_3", "line_sub_cat"}) {
        values << qobject_cast<QLineEdit*>(child(config, name))->text();
    }
    return values;
}

// The three show flags come first, then the three print flags. The cafe defaults true, true,
// false, true, true, false thus mean that attributes 1 and 2 are shown and printed, and attribute
// 3 is neither.
QList<bool> flagsOf(QWidget* config)
{
    QList<bool> flags;
    for (const char* name : {"check_attrib_1", "check_attrib_2", "check_attrib_3", "check_print_attrib_1",
                             "check_print_attrib_2", "check_print_attrib_3"}) {
        flags << qobject_cast<QAbstractButton*>(child(config, name))->isChecked();
    }
    return flags;
}

}

// "Customize Attributes": the captions and flags of a cafe, saved once and
// then applied to the product dialog; Close writes nothing.
class TestProductCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        clearArtifacts();
        QVERIFY(setUp());
        // Has to be set before the product dialog is built, as the captions "Size" and "Toppings"
        // expected below are those of a cafe.
        PosFixture::setSetting(QStringLiteral("BUSINESS_TYPE"), QStringLiteral("CAFE"));
    }

    void captions()
    {
        AddEditProductDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(text(&dialog, "label_attrib_1"), QStringLiteral("Size"));
        QVERIFY(child(&dialog, "combo_attrib_3")->isHidden());

        ModalAnswerer answerer;
        // Filled inside the queued function and compared after it. A failing QCOMPARE returns only
        // from the function it stands in, so a mismatch found in there would not end the test
        // itself.
        QStringList opened;
        QList<bool> openedFlags;
        answerer.answerWith([&](QWidget* config) {
            QCOMPARE(config->windowTitle(), QStringLiteral("Product Configuration"));
            opened = captionsOf(config);
            openedFlags = flagsOf(config);
            Artifacts::saveScreenshot(config, QStringLiteral("product_config"));
            qobject_cast<QLineEdit*>(child(config, "line_attrib_2"))->clear();
            qobject_cast<QAbstractButton*>(child(config, "push_save"))->click();
            // Saving keeps the dialog open.
            QVERIFY(config->isVisible());
            qobject_cast<QAbstractButton*>(child(config, "push_close"))->click();
        });
        // Answers the box that saving raises while the configuration dialog is still open. The
        // dialog is record 0 and this box record 1, which is why the checks below read at(1).
        answerer.answerMessageBox(QMessageBox::Ok);
        click(&dialog, QStringLiteral("pushButton_5"));
        QVERIFY(answerer.waitUntilDone());
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join('\n')));
        QCOMPARE(opened, (QStringList{"Size", "Toppings", "Attribute 3", "Sub Category"}));
        QCOMPARE(openedFlags, (QList<bool>{true, true, false, true, true, false}));
        QCOMPARE(answerer.records().at(1).text, QStringLiteral("Configuration saved successfully."));
        QCOMPARE(answerer.records().at(1).title, QStringLiteral("Product Configuration"));

        const QString conf = settingsFileText();
        // Three attributes with a caption, a show and a print key each make nine, and the
        // sub-category makes ten. Multiline matching lets the pattern start at each line of the
        // file.
        const QRegularExpression keys(QStringLiteral("^product_(attrib_[123](_show|_print)?|sub_category)="),
                                      QRegularExpression::MultilineOption);
        QCOMPARE(conf.count(keys), 10);
        // The emptied caption is stored as a key with nothing after the equals sign, so it stays
        // empty and does not fall back to "Toppings".
        QVERIFY(conf.contains(QRegularExpression(QStringLiteral("^product_attrib_2=$"),
                                                 QRegularExpression::MultilineOption)));

        // Applied at once: an empty caption and no attribute-3 row.
        QCOMPARE(text(&dialog, "label_attrib_2"), QString());
        // The show flag decides whether a row appears, not the caption: attribute 2 keeps its
        // combo box although its label is now empty.
        QVERIFY(!child(&dialog, "combo_attrib_2")->isHidden());
        QVERIFY(child(&dialog, "label_attrib_3")->isHidden());
        QVERIFY(child(&dialog, "push_manage_attrib_3")->isHidden());
        // Lets the event loop run for a moment, so the changed layout is painted before the
        // screenshot.
        QTest::qWait(150);
        Artifacts::saveScreenshot(&dialog, QStringLiteral("captions_applied"));

        // Editing again and closing leaves the stored file as it was.
        const QByteArray before = QCryptographicHash::hash(settingsFileBytes(), QCryptographicHash::Sha256);
        // Changes a caption and a flag but clicks only Close. No answer for a message box is
        // queued this time, because nothing is saved.
        answerer.answerWith([](QWidget* config) {
            qobject_cast<QLineEdit*>(child(config, "line_attrib_1"))->setText(QStringLiteral("Changed"));
            qobject_cast<QAbstractButton*>(child(config, "check_attrib_3"))->setChecked(true);
            qobject_cast<QAbstractButton*>(child(config, "push_close"))->click();
        });
        click(&dialog, QStringLiteral("pushButton_5"));
        QVERIFY(answerer.waitUntilDone());
        // Equal hashes mean the file has not changed by a single byte. The label check after it
        // shows that the product dialog did not take over the discarded caption either.
        QCOMPARE(QCryptographicHash::hash(settingsFileBytes(), QCryptographicHash::Sha256), before);
        QCOMPARE(text(&dialog, "label_attrib_1"), QStringLiteral("Size"));

        answerer.writeTranscript();
        Artifacts::keep(TestEnvironment::settingsFile(), QStringLiteral("CorvaloDesk.conf"));
    }
};

CORVALO_TEST_MAIN(TestProductCaptions)
#include "tst_product_captions.moc"
