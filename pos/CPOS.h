#pragma once

#include <QPointer>
#include <QScrollArea>

class Calculator;
class CustomerScreen;
class NumberPad;

namespace Ui {
class CPOS;
}

// The point-of-sale screen: the cart, the entry boxes, the totals, the
// function keys and the side tab panel, hosted full screen in the main
// window's host dialog or set as the main window's central widget.
// It owns its calculator, number pad and customer screen.
class CPOS : public QScrollArea
{
    Q_OBJECT

public:
    explicit CPOS(QWidget* parent);
    ~CPOS() override;

    // Shows the on-screen number pad over `parent` (the screen when null).
    // A pad that was shown before is re-created at its last position.
    void showNumberPad(QWidget* parent);
    // The settings dialog on its point-of-sale page, for users with the
    // settings module; a saved change while hosted asks for a restart.
    void openSettings();

    // Created the first time it is asked for, kept until the screen goes.
    Calculator* calculator = nullptr;
    QPointer<NumberPad> numberPad;
    bool numberPadShown = false;
    // Settings were saved from a hosted screen: closing asks the main window
    // to build the screen again.
    bool restartRequested = false;
    // Runs inside the main window's full-screen host dialog.
    bool hostedFullScreen = true;
    bool customerScreenEnabled = false;
    CustomerScreen* customerScreen = nullptr;

public slots:
    void onNumPadClsoe();
    void on_pushHelpShortCutKeys_clicked();
    void on_pushMore_clicked();
    void on_push_calculator_clicked();
    void on_pushButtonClose_clicked();
    void OnInitializeCustomerScreen();

private:
    Ui::CPOS* ui;
};
