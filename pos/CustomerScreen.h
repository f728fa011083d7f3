#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QTimer;

namespace Ui {
class CustomerScreen;
}

// The customer-facing window for a second monitor: a welcome page, the item
// just rung up, and the payment with the change. It remembers where it was.
class CustomerScreen : public QDialog
{
    Q_OBJECT

public:
    explicit CustomerScreen(QWidget* parent);
    ~CustomerScreen() override;

    // Page 1: the item just added (amounts as texts, as the sales screen shows them).
    void showItem(QString name, QString quantity, QString price, QString total, QString picturePath);
    // Page 2: the saved sale; `due` above 0 is still owed, 0 or below is change.
    void showPayment(QString paid, QString due);

    Ui::CustomerScreen* ui;
    QString welcomeMessage;

public slots:
    // One second of the drag hint's countdown.
    void HideMessageBox();

private:
    QString imagesFolder;
    QString thankYouMessage;
    int messageTicks = 0;
    QTimer* messageTimer = nullptr;
    int finalAmountPrecision = 2;
};
