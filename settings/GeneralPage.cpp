/*
 * Handles the program-wide choices: language, date and time formats, theme, scaling, font size and
 * search behaviour, plus export and import of the whole settings store. The form is filled by
 * load() from the constructor, and most choices are written only by saveSettings(). A theme click
 * is the exception: applyThemeNow() stores it, confirms the write and shows it at once. Values
 * remembered at load tell saveSettings() whether scaling changed, and askForRestart() passes a
 * wanted restart to the dialog as a flag. A finished import is announced with settingsImported().
 */
#include "GeneralPage.h"
#include "ui_GeneralPage.h"

#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"
#include "SettingsDialog.h"
#include "SettingsStoreWrite.h"
#include "SettingsTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// These texts are themselves the stored values and are matched again with findText(), so
// respelling one makes load() fall back to the first entry. The order is free apart from that
// first entry.
const char* const interfaceLanguages[] = {
    "English", "Spanish", "French", "Arabic", "Chinese Simplified", "German", "Italian", "Portuguese",
    "Russian", "Hindi", "Urdu", "Japanese", "Korean", "Malay", "Bengali",
};

// Stored as text like the languages; the formats that load() derives from the locale must be
// spelled exactly as here.
const char* const dateFormatChoices[] = {"YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY"};

QSettings* generalStore()
{
    return appSettings();
}

}

GeneralPage::GeneralPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::GeneralPage)
    , dialog(qobject_cast<SettingsDialog*>(parent))
{
    // Cleared before any widget exists, because theme slots can run while the form is being filled
    // and must then not write to the store.
    loaded = false;
    ui->setupUi(this);
    grabTouchScrolling();
    load();
}

GeneralPage::~GeneralPage()
{
    delete ui;
}

void GeneralPage::load()
{
    QSettings* store = generalStore();
    CAppContext* context = CAppContext::instance();

    for (const char* language : interfaceLanguages) {
        ui->comboLanguage->addItem(QString::fromLatin1(language));
    }
    const int languageIndex =
        ui->comboLanguage->findText(store->value(QStringLiteral("language"), QStringLiteral("English")).toString());
    // findText() returns -1 for an unknown language; the first entry is shown then, and becomes
    // the stored language when the page is saved.
    ui->comboLanguage->setCurrentIndex(languageIndex >= 0 ? languageIndex : 0);

    for (const char* format : dateFormatChoices) {
        ui->comboDateFormat->addItem(QString::fromLatin1(format));
    }
    // Without a stored format, one is derived from the first letter of the locale's short date
    // format and stored right away. "M/d/yy" gives MM/DD/YYYY and "yyyy-MM-dd" gives YYYY/MM/DD;
    // any other start, or an empty format, gives DD/MM/YYYY.
    if (!store->contains(QStringLiteral("DATE_FORMAT"))) {
        const QString shortFormat = context->locale ? context->locale->dateFormat(QLocale::ShortFormat)
                                                    : QLocale().dateFormat(QLocale::ShortFormat);
        // Lower case, because Qt writes months as a capital M. An empty format yields a null
        // character, which matches neither test below.
        const QChar first = shortFormat.isEmpty() ? QChar() : shortFormat.at(0).toLower();
        QString derived = QStringLiteral("DD/MM/YYYY");
        if (first == QLatin1Char('y')) {
            derived = QStringLiteral("YYYY/MM/DD");
        } else if (first == QLatin1Char('m')) {
            derived = QStringLiteral("MM/DD/YYYY");
        }
        store->setValue(QStringLiteral("DATE_FORMAT"), derived);
    }
    const int dateIndex = ui->comboDateFormat->findText(store->value(QStringLiteral("DATE_FORMAT")).toString());
    ui->comboDateFormat->setCurrentIndex(dateIndex >= 0 ? dateIndex : 0);

    ui->enableSubItemsMode->setChecked(
        store->value(QStringLiteral("SUB_ITEMS_MODE"), QStringLiteral("y")).toString() == QLatin1String("y"));

    // Checking a radio button that was off fires its toggled slot, so this line also applies the
    // stored theme to the main window.
    themeRadio(store->value(QStringLiteral("theme"), QStringLiteral("dark")).toString())->setChecked(true);

    // The box follows the key without inversion: checked means that help messages are not shown.
    ui->check_help_messages->setChecked(store->value(QStringLiteral("do_not_show_help_messages"), 0).toBool());

    // The labels are translated, so the position is stored and not the text: 0 comma, 1 semicolon,
    // 2 tab. The time formats below work the same way, and new entries belong at the end.
    ui->comboDelimiter->addItem(tr("Comma"));
    ui->comboDelimiter->addItem(tr("Semicolon"));
    ui->comboDelimiter->addItem(tr("Tab"));
    ui->comboDelimiter->setCurrentIndex(store->value(QStringLiteral("delimiter"), 0).toInt());
    ui->comboTimeFormat->addItem(tr("24 Hour"));
    ui->comboTimeFormat->addItem(tr("AM/PM"));
    ui->comboTimeFormat->addItem(tr("am/pm"));
    ui->comboTimeFormat->setCurrentIndex(store->value(QStringLiteral("time_format"), 0).toInt());

    const int scalingMode = store->value(QStringLiteral("scaling_mode"), 0).toInt();
    scalingFactorAtLoad = store->value(QStringLiteral("scaling_factor"), 1).toInt();
    detectedScalingFactor = store->value(QStringLiteral("detected_scaling_factor"), QStringLiteral("-1")).toInt();
    int factorToShow = scalingFactorAtLoad;
    // -1 means that no factor was detected. A detected one is offered on the slider and reset in
    // the store at once, so it is taken up a single time; the member keeps it for saveSettings().
    // With 1 stored and 2 detected, the slider shows 2 while scalingFactorAtLoad stays 1.
    if (detectedScalingFactor != -1) {
        factorToShow = detectedScalingFactor;
        store->setValue(QStringLiteral("detected_scaling_factor"), -1);
    }
    if (scalingMode == 1) {
        ui->radio_auto->setChecked(true);
        ui->slider_scaling->setEnabled(false);
        scalingModeAtLoad = 1;
    } else {
        // Any stored mode other than 1 counts as manual, so the later comparison sees only 0 or 1.
        scalingModeAtLoad = 0;
        ui->radio_manual->setChecked(true);
        ui->slider_scaling->setValue(factorToShow);
    }

    ui->check_start_with_search_term->setChecked(true);
    // One key drives two opposite boxes; saveSettings() reads only the first of them.
    const bool startWith = store->value(QStringLiteral("start_with_search_term"), true).toBool();
    ui->check_start_with_search_term->setChecked(startWith);
    ui->check_contain_search_term->setChecked(!startWith);

    if (context->databaseType == 1) {
        // Hiding the group leaves the setting alone: its box is still loaded below and written
        // back on saving.
        ui->groupMultiWindow->hide();
    }
    ui->check_allow_multi_window->setChecked(store->value(QStringLiteral("allow_multi_window"), true).toBool());
    ui->check_whole_sale_pricing->setChecked(
        store->value(QStringLiteral("whole_sale_pricing_enabled"), false).toBool());

    fontSizeAtLoad = store->value(QStringLiteral("text_font_size"), 14).toInt();
    ui->spin_font_size->setValue(fontSizeAtLoad);

    // From here on a theme click goes through the store. Setting this before the theme radio was
    // restored would turn loading into a write.
    loaded = true;
    ui->groupWholeSale->hide();
}

// Empty because the constructor has already loaded the page; running load() again would add every
// combo entry twice.
void GeneralPage::loadSettings() {}

QString GeneralPage::checkedTheme() const
{
    if (ui->radioDarkTheme->isChecked()) {
        return QStringLiteral("dark");
    }
    if (ui->radioLightTheme->isChecked()) {
        return QStringLiteral("light");
    }
    // themeRadio() is the inverse of this method. It treats any name other than "dark" and "light"
    // as no theme, so "no_theme" finds its way back to the same button.
    return QStringLiteral("no_theme");
}

QRadioButton* GeneralPage::themeRadio(const QString& theme) const
{
    if (theme == QLatin1String("dark")) {
        return ui->radioDarkTheme;
    }
    if (theme == QLatin1String("light")) {
        return ui->radioLightTheme;
    }
    return ui->radioButtonNoTheme;
}

void GeneralPage::applyThemeNow(const QString& name)
{
    MainWindow* window = CAppContext::instance()->mainWindow;
    // Without a main window the click is neither shown nor stored here; the checked button is
    // still written by saveSettings().
    if (!window) {
        return;
    }
    if (!loaded) {
        // Loading shows the stored theme; the window stores it itself.
        window->applyTheme(name);
        return;
    }
    // The click's own write is confirmed before the theme is shown.
    QSettings* store = generalStore();
    // Created before the value changes, so that commit() covers the change that follows.
    SettingsWrite write(store);
    store->setValue(QStringLiteral("theme"), name.isEmpty() ? QStringLiteral("no_theme") : name);
    if (!write.commit(this, SettingsWrite::ThemeAppliedByCaller)) {
        // After a failed commit the selection returns to the theme that the store now reports, and
        // the window keeps the look it had.
        QRadioButton* inForce = themeRadio(store->value(QStringLiteral("theme"), QStringLiteral("dark")).toString());
        // Checking one button unchecks another, so all three are silenced; otherwise the
        // correction would call applyThemeNow() again and start another write.
        const QSignalBlocker dark(ui->radioDarkTheme);
        const QSignalBlocker light(ui->radioLightTheme);
        const QSignalBlocker none(ui->radioButtonNoTheme);
        inForce->setChecked(true);
        return;
    }
    window->applyTheme(name);
}

void GeneralPage::askForRestart(const QString& title, const QString& text)
{
    // A Yes only sets the flag on the dialog; nothing restarts here. One save may ask about both
    // language and scaling, and a later No doesn't take back an earlier Yes.
    if (QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes && dialog) {
        dialog->restartWanted = true;
    }
}

bool GeneralPage::saveSettings()
{
    if (!loaded) {
        return true;
    }
    QSettings* store = generalStore();

    store->setValue(QStringLiteral("SUB_ITEMS_MODE"),
                    ui->enableSubItemsMode->isChecked() ? QStringLiteral("y") : QStringLiteral("n"));
    // The running program takes the formats, the font size and the theme
    // once the dialog's write of the store is confirmed.
    store->setValue(QStringLiteral("DATE_FORMAT"), ui->comboDateFormat->currentText());
    store->setValue(QStringLiteral("theme"), checkedTheme());
    store->setValue(QStringLiteral("delimiter"), ui->comboDelimiter->currentIndex());
    store->setValue(QStringLiteral("time_format"), ui->comboTimeFormat->currentIndex());

    const QString language = ui->comboLanguage->currentText();
    // Compared before the key is overwritten, so the question comes only for a real change.
    if (language != store->value(QStringLiteral("language"), QStringLiteral("English")).toString()) {
        store->setValue(QStringLiteral("language"), language);
        askForRestart(tr("language Change"),
                      tr("Language setting has been changed.  In order for the changes to take effect, Corvalo will "
                         "restart now. Press Yes for auto restart, or No to restart manually later."));
    }

    const int mode = ui->radio_auto->isChecked() ? 1 : 0;
    // Automatic scaling stores the factor 1 wherever the slider stands.
    const int factor = mode == 1 ? 1 : ui->slider_scaling->value();
    store->setValue(QStringLiteral("scaling_mode"), mode);
    store->setValue(QStringLiteral("scaling_factor"), factor);
    // At most one scaling message appears, and a changed mode goes first. In manual mode, moving
    // the slider from 1 to 2 asks for a restart, but if a detected factor was picked up at load,
    // the user is only told to close and reopen the program.
    if (mode != scalingModeAtLoad) {
        askForRestart(tr("Scaling"),
                      tr("Scaling mode has been changed. In order for the changes to take effect, Corvalo will restart "
                         "now. Press Yes for auto restart, or No to restart manually later."));
    } else if (factor != scalingFactorAtLoad && detectedScalingFactor == -1) {
        askForRestart(tr("Scaling"),
                      tr("Scaling factor has been changed. In order for the changes to take effect, Corvalo will "
                         "restart now. Press Yes for auto restart, or No to restart manually later."));
    } else if (factor != scalingFactorAtLoad) {
        QMessageBox::information(this, tr("Scaling"),
                                 tr("Scaling factor has been changed according to your display settings. In order "
                                    "for the changes to take effect, Please close Corvalo and restart again. "),
                                 QMessageBox::Ok);
    }

    store->setValue(QStringLiteral("text_font_size"), ui->spin_font_size->value());

    store->setValue(QStringLiteral("start_with_search_term"), ui->check_start_with_search_term->isChecked());
    store->setValue(QStringLiteral("do_not_show_help_messages"), ui->check_help_messages->isChecked());
    store->setValue(QStringLiteral("allow_multi_window"), ui->check_allow_multi_window->isChecked());
    store->setValue(QStringLiteral("whole_sale_pricing_enabled"), ui->check_whole_sale_pricing->isChecked());
    return true;
}

void GeneralPage::on_pudhWhatIsSubItemsMode_clicked()
{
    ErrorDialog help(
        QString(), tr("Sub Items Help"),
        tr("<p>Sub Items Mode gives you fine control over the quantities you sell: you can sell sub quantities of "
           "a stock item.</p>"
           "<p>For example, a pack of 12 bottles can be sold as a whole pack or as single bottles; the price of one "
           "bottle is computed automatically from the price of the pack.</p>"
           "<p>Or set the price of 1 kg of sugar, and the price of any number of grams is computed from it.</p>"),
        CAppContext::instance()->mainWindow, true, true);
    help.exec();
}

// clicked comes from the user and not from setChecked(), so load() has to disable the slider
// itself.
void GeneralPage::on_radio_auto_clicked(bool checked)
{
    if (checked) {
        ui->slider_scaling->setEnabled(false);
    }
}

void GeneralPage::on_radio_manual_clicked(bool checked)
{
    if (checked) {
        ui->slider_scaling->setEnabled(true);
    }
}

void GeneralPage::on_slider_scaling_sliderMoved(int position)
{
    Q_UNUSED(position)
}

// Also runs when load() sets a new slider value, so the label needs no separate update there.
void GeneralPage::on_slider_scaling_valueChanged(int value)
{
    ui->label_scaling_factor->setText(QString::number(value));
}

void GeneralPage::on_pushExportSettings_clicked()
{
    QSettings* store = generalStore();
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Export Settings"), store->value(QStringLiteral("RECENT_LOCATION"), QString()).toString(),
        QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return;
    }
    // Lives on the stack, so each return below takes the progress window away.
    Progress progress(CAppContext::instance()->mainWindow, tr("Please wait..."), false);
    progress.show();
    const QString folderPath = QDir(folder).absolutePath();
    // Remembered before the export, so the folder is offered next time even if the overwrite is
    // declined or the writing fails.
    store->setValue(QStringLiteral("RECENT_LOCATION"), folderPath);
    const QString path = folderPath + QStringLiteral("/corvalo_settings") + QStringLiteral(".ini");
    if (QFileInfo::exists(path)) {
        if (QMessageBox::question(this, tr("File overwrite"), tr("File already exists. Do you want to overwrite this?"),
                                  QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            return;
        }
        // exportTo() is meant to start on a free path; if the old file can't be removed, nothing
        // is exported.
        if (!QFile::remove(path)) {
            QMessageBox::warning(this, tr("Error"), tr("Can't remove existing file."), QMessageBox::Ok);
            return;
        }
    }
    if (!SettingsTransfer::exportTo(*store, path)) {
        progress.hide();
        QMessageBox::warning(this, tr("Error"), tr("The settings could not be written to the file %1.").arg(path),
                             QMessageBox::Ok);
        return;
    }
    progress.hide();
    QMessageBox::information(this, tr("Success"), tr("Settings exported to file ") + path, QMessageBox::Ok);
}

void GeneralPage::on_pushImportSettings_clicked()
{
    QSettings* store = generalStore();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Import Settings File"), store->value(QStringLiteral("RECENT_LOCATION"), QString()).toString(),
        tr("Settings Files (*.ini)"));
    if (path.isEmpty()) {
        return;
    }
    // Made before importFrom() touches the store, so that one commit covers the imported values
    // and the remembered location.
    SettingsWrite write(store);
    const SettingsTransfer::ImportResult result = SettingsTransfer::importFrom(*store, path);
    // A file that can be read but yields no imported key is turned down like an unreadable one,
    // and the method ends without a commit.
    if (!result.readable || result.imported.isEmpty()) {
        QMessageBox::warning(this, tr("Error"),
                             tr("The file %1 is not a settings file of this program. Nothing was imported.").arg(path),
                             QMessageBox::Ok);
        return;
    }
    store->setValue(QStringLiteral("RECENT_LOCATION"), path);
    if (!write.commit(this)) {
        return;
    }
    QString text = tr("Settings imported successfully. Settings dialog will now close. Please open it again to load "
                      "new settings. ");
    // Keys that were not taken over don't fail the import; their names are listed in the success
    // message.
    if (!result.leftOut.isEmpty()) {
        text += QLatin1Char('\n') + tr("Not imported: %1.").arg(result.leftOut.join(QStringLiteral(", ")));
    }
    QMessageBox::information(this, tr("Success"), text, QMessageBox::Ok);
    // Sent last, after the user has read the message. The form still shows the values from before
    // the import, and saving it would put those back over the imported ones.
    emit settingsImported();
}

void GeneralPage::on_radioLightTheme_toggled(bool checked)
{
    // Switching themes toggles two buttons, one off and one on; acting only on the checked one
    // applies the theme once.
    if (checked) {
        applyThemeNow(QStringLiteral("light"));
    }
}

void GeneralPage::on_radioDarkTheme_toggled(bool checked)
{
    if (checked) {
        applyThemeNow(QStringLiteral("dark"));
    }
}

void GeneralPage::on_radioButtonNoTheme_toggled(bool checked)
{
    if (checked) {
        // The empty name goes to the window as it is, while applyThemeNow() stores it as
        // "no_theme".
        applyThemeNow(QString());
    }
}
