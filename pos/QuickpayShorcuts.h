#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

class QLineEdit;
class QLocale;

namespace Ui {
class QuickpayShorcuts;
}

// Edits the nine amounts that Ctrl+1 ... Ctrl+9 put into the sales screen's
// paid box ("ctrl_plus_one" ... "ctrl_plus_nine"). Amounts are stored as
// typed, in the application's number format; a sales screen reads them when
// it is built. Run modally by its caller.
class QuickpayShorcuts : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit QuickpayShorcuts(QWidget* parent);
    ~QuickpayShorcuts() override;

    // Whether the box holds a number in the application locale.
    bool isValidAmount(QLineEdit* edit) const;

public slots:
    void on_pushSave_clicked();
    void on_pushClose_clicked();

private:
    // The nine amount boxes, Ctrl+1 first.
    QLineEdit* amountEdit(int index) const;

    Ui::QuickpayShorcuts* ui;
    const QLocale* locale = nullptr;
};
