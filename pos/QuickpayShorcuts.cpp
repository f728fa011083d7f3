/*
 * Loads nine amounts from the settings into edit boxes and writes them back when the user saves.
 * The key table, the default table and amountEdit share one index, so the loops that load, check
 * and store can treat a box and its setting as a pair. Saving checks all boxes before it writes
 * anything, and the dialog stays open afterwards.
 */
#include "QuickpayShorcuts.h"

#include "ui_QuickpayShorcuts.h"

#include "CAppContext.h"
#include "SettingsStoreWrite.h"

#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QLatin1String>
#include <QWidget>
#include <QVariant>

namespace {
const int AMOUNT_COUNT = 9;
// The order must match AMOUNT_DEFAULTS and amountEdit: index 3 joins "ctrl_plus_four", the default
// "10" and lineEdit_4.
const char* const AMOUNT_KEYS[AMOUNT_COUNT] = {"ctrl_plus_one", "ctrl_plus_two",   "ctrl_plus_three",
                                               "ctrl_plus_four", "ctrl_plus_five", "ctrl_plus_six",
                                               "ctrl_plus_seven", "ctrl_plus_eight", "ctrl_plus_nine"};
const char* const AMOUNT_DEFAULTS[AMOUNT_COUNT] = {"1", "2", "5", "10", "20", "50", "100", "500", "1000"};
}

QuickpayShorcuts::QuickpayShorcuts(QWidget* parent) : CorvaloDialog(parent), ui(new Ui::QuickpayShorcuts)
{
    CAppContext* context = CAppContext::instance();
    locale = context->locale;

    // Creates the boxes amountEdit returns, so it must run before the loop below.
    ui->setupUi(this);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);

    QSettings* settings = context->settings;
    ui->lablelAmount->setText(tr("Paid Amount in ")
                              + settings->value(QStringLiteral("CURRENCY_SYMBOL"), QStringLiteral("$")).toString());
    for (int i = 0; i < AMOUNT_COUNT; ++i) {
        amountEdit(i)->setText(
            settings->value(QLatin1String(AMOUNT_KEYS[i]), QLatin1String(AMOUNT_DEFAULTS[i])).toString());
    }
}

QuickpayShorcuts::~QuickpayShorcuts()
{
    delete ui;
}

// The index must be 0 to AMOUNT_COUNT - 1; it is not checked here.
QLineEdit* QuickpayShorcuts::amountEdit(int index) const
{
    QLineEdit* const edits[AMOUNT_COUNT] = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3,
                                            ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6,
                                            ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_9};
    return edits[index];
}

bool QuickpayShorcuts::isValidAmount(QLineEdit* edit) const
{
    bool ok = false;
    // An empty box fails too, because empty text does not parse as a number.
    locale->toDouble(edit->text(), &ok);
    return ok;
}

void QuickpayShorcuts::on_pushSave_clicked()
{
    // Runs to the end before the first setValue, so one bad box leaves all nine settings as they
    // were. The first bad box gets the focus.
    for (int i = 0; i < AMOUNT_COUNT; ++i) {
        if (!isValidAmount(amountEdit(i))) {
            QMessageBox::warning(this, tr("Error"), tr("Amount is not valid."));
            amountEdit(i)->setFocus();
            return;
        }
    }

    QSettings* settings = CAppContext::instance()->settings;
    SettingsWrite write(settings);
    for (int i = 0; i < AMOUNT_COUNT; ++i) {
        settings->setValue(QLatin1String(AMOUNT_KEYS[i]), amountEdit(i)->text());
    }
    // A failed commit ends here without the success message, and the typed amounts stay in the
    // boxes for another try.
    if (!write.commit(this)) {
        return;
    }
    QMessageBox::information(this, tr("Save"), tr("Shortcuts saved successfully."));
}

void QuickpayShorcuts::on_pushClose_clicked()
{
    close();
}
