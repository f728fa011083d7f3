#pragma once

#include "SaleRecord.h"

class CPOS;
class QObject;
class QWidget;

namespace Ui {
class CPOS;
class QObject;
class QWidget;
}

// The sales screen's form as it is set up once: page buttons, captions and
// placeholders by the tax settings, the payment types and status lists, the
// tabs, the date formats, the default buttons and what the user's
// permissions lock.
class PosForm
{
public:
    static void dressPageButtons(Ui::CPOS& form);
    // After the settings are read.
    static void dress(CPOS& screen, Ui::CPOS& form);
    // Last step of the screen's construction.
    static void finish(CPOS& screen, Ui::CPOS& form);
    // The category list of the product buttons; its model belongs to `owner`.
    static void setUpCategoryFilter(Ui::CPOS& form, QObject* owner);
    // The screen's tips (each shown until the user turns it off).
    enum Tip { StartTip, ShortcutKeysTip, ButtonsLayoutTip };
    static void showTip(Tip tip, QWidget* parent);
    // The payment type a new sale starts on ("default_payment_method").
    static void showDefaultPaymentType(Ui::CPOS& form);
    // The details tabs of a new sale: empty texts, statuses "NOT PAID", today's dates.
    static void clearDetails(Ui::CPOS& form);
    // What a save writes, read from the boxes of the sale's mode.
    static SaleRecord::Header saleHeader(const CPOS& screen, const Ui::CPOS& form, double paid, double adjustment);
};
