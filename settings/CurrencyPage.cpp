/*
 * Edits the currency symbol, the digits after the decimal mark, the digits of final amounts and
 * the number-format language. loadSettings() fills the form once; saveSettings() checks and
 * normalises the digits before it writes anything. The language differs: picking one stores it at
 * once through a SettingsWrite and renews the sample amount, and languageListReady keeps that slot
 * quiet while the list is being filled.
 */
#include "CurrencyPage.h"

#include "LogCategories.h"
#include "ui_CurrencyPage.h"

#include "CAppContext.h"
#include "SettingsStoreWrite.h"
#include "NumberFormatLanguages.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

const int symbolLimit = 4;
// The refusal text in saveSettings() spells this limit out as 6, so change both together.
const int maxDecimalPlaces = 6;

// A whole number in base 10, or false.
bool wholeNumber(const QString& text, int* value)
{
    // toInt() gives 0 on failure, so callers must look at the result and not only at the value.
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

}

CurrencyPage::CurrencyPage(QWidget* parent)
    : SettingsPage(parent)
    , ui(new Ui::CurrencyPage)
{
    ui->setupUi(this);
    grabTouchScrolling();
    languageListReady = false;
    // A longer stored symbol shows whole; what is typed keeps the usual limit.
    connect(ui->editCurrencySymbol, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The limit shrinks with the text: a stored symbol of six characters may stay, but after
        // two are deleted the limit is 4 again.
        ui->editCurrencySymbol->setMaxLength(qMax(symbolLimit, text.length()));
    });
}

CurrencyPage::~CurrencyPage()
{
    delete ui;
}

void CurrencyPage::loadSettings()
{
    // A second run would append all languages to the combo box again.
    if (loaded) {
        return;
    }
    QSettings* store = appSettings();
    // A default-constructed QLocale is the program's default locale, which is the system's unless
    // QLocale::setDefault() changed it.
    const QLocale systemLocale;
    const QString symbol = store->contains(QStringLiteral("CURRENCY_SYMBOL"))
                               ? store->value(QStringLiteral("CURRENCY_SYMBOL")).toString()
                               : systemLocale.currencySymbol(QLocale::CurrencySymbol);
    // The limit must be raised before setText(), because QLineEdit cuts text that exceeds it.
    ui->editCurrencySymbol->setMaxLength(qMax(symbolLimit, symbol.length()));
    ui->editCurrencySymbol->setText(symbol);
    ui->lineEditDecimalPlaces->setText(store->value(QStringLiteral("decimal_places"), QStringLiteral("2")).toString());
    ui->lineFinalAmountPrecision->setText(
        store->value(QStringLiteral("final_amount_precision"), QStringLiteral("2")).toString());

    for (int index = 0; index < NumberFormatLanguages::count; ++index) {
        ui->comboLocalLanugage->addItem(tr(NumberFormatLanguages::name(index)));
    }
    // Adding the first item already changes the current index from -1 to 0; with the flag set
    // earlier, the slot would overwrite the stored language with 0.
    languageListReady = true;

    ui->labelLocalMessage->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight : normal }"));
    ui->labelLocalMessage->setText(tr("SAMPLE AMOUNT 12345678.32 WILL BE SHOWN AS %1 ")
                                       .arg(systemLocale.toString(12345678.32, 'f', 2)));

    const int stored = store->value(QStringLiteral("locale_lang_index"), 0).toInt();
    // An index past the end is only logged, and a negative one is passed over; both leave the
    // first language selected.
    if (stored > NumberFormatLanguages::count - 1) {
        qCDebug(corvaloSettings).noquote() << QStringLiteral("Language Index found : ") + QString::number(stored);
    } else if (stored >= 0) {
        ui->comboLocalLanugage->setCurrentIndex(stored);
    }
    loaded = true;
}

void CurrencyPage::showPreview(int index)
{
    const QLocale locale = CAppContext::localeForIndex(index);
    ui->labelLocalMessage->setText(
        tr("SAMPLE AMOUNT 12345678.32 WILL BE SHOWN AS %1 ").arg(locale.toString(12345678.32, 'f', 2)));
}

void CurrencyPage::on_comboLocalLanugage_currentIndexChanged(int index)
{
    if (!languageListReady) {
        return;
    }
    // The locale is rebuilt once the store holds the choice.
    SettingsWrite write(appSettings());
    appSettings()->setValue(QStringLiteral("locale_lang_index"), index);
    showPreview(index);
    write.commit(this);
}

bool CurrencyPage::refuse(const QString& text)
{
    QMessageBox::information(this, tr("Currency Settings"), text, QMessageBox::Ok);
    return false;
}

bool CurrencyPage::saveSettings()
{
    if (!loaded) {
        // A page that was never loaded holds blank fields, which must not replace the stored
        // values.
        return true;
    }
    QString decimals = ui->lineEditDecimalPlaces->text();
    int decimalPlaces = 0;
    const bool decimalsParse = wholeNumber(decimals, &decimalPlaces);
    // An empty or negative entry quietly becomes 2, while "abc" or "7" is refused. Other entries
    // are rewritten plainly, so " 03 " is stored as "3".
    if (decimals.isEmpty() || (decimalsParse && decimalPlaces < 0)) {
        decimals = QStringLiteral("2");
        decimalPlaces = 2;
    } else if (!decimalsParse || decimalPlaces > maxDecimalPlaces) {
        return refuse(tr("Enter a whole number from 0 to 6 for the digits after the decimal mark."));
    } else {
        decimals = QString::number(decimalPlaces);
    }

    int finalPlaces = 0;
    if (!wholeNumber(ui->lineFinalAmountPrecision->text(), &finalPlaces) || finalPlaces < 0) {
        return refuse(tr("Enter a whole number from 0 to %1 for the digits of final amounts.").arg(decimals));
    }
    // Final amounts can't have more digits than the decimals: with 2 decimals, an entry of 5
    // becomes 2 and an entry of 1 stays. The result goes back into the field, from which it is
    // stored below.
    if (finalPlaces >= decimalPlaces) {
        ui->lineFinalAmountPrecision->setText(decimals);
    } else {
        ui->lineFinalAmountPrecision->setText(QString::number(finalPlaces));
    }

    // Both checks have passed by now, so a refusal leaves the store untouched.
    QSettings* store = appSettings();
    store->setValue(QStringLiteral("CURRENCY_SYMBOL"), ui->editCurrencySymbol->text());
    store->setValue(QStringLiteral("decimal_places"), decimals);
    store->setValue(QStringLiteral("final_amount_precision"), ui->lineFinalAmountPrecision->text());
    store->setValue(QStringLiteral("locale_lang_index"), ui->comboLocalLanugage->currentIndex());
    return true;
}
