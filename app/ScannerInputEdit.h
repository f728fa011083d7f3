#pragma once

#include <QLineEdit>
#include <QFocusEvent>
#include <QWidget>

class QMouseEvent;

// Line edit that receives barcode-scanner input (the scanner types like a
// keyboard) and tells when it gains or loses the keyboard focus.
class ScannerInputEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ScannerInputEdit(QWidget* parent = nullptr);

    // Whether the focus left this line by the keyboard (Tab, Backtab or a
    // shortcut) the last time it left; a click elsewhere does not count.
    bool leftByKeyboard() const { return keyboardFocusOut; }

signals:
    void SetCheckedScannerReady(bool hasFocus);
    void SetFocusOnNextWidget();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A click selects the whole text, so the next scan replaces it.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool keyboardFocusOut = false;
};
