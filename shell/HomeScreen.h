#pragma once

#include <QScrollArea>
#include <QString>
#include <QWidget>

class MainWindow;

namespace Ui {
class HomeScreen;
}

// The home dashboard: who is logged in, the shift, the shop's ids, the counts
// of the inventory and the recent sales, with quick-access buttons and caption
// links to the commands behind them. It writes nothing to the databases.
class HomeScreen : public QScrollArea
{
    Q_OBJECT

public:
    HomeScreen(MainWindow* mainWindow, QWidget* parent);
    ~HomeScreen() override;

    // Re-reads every figure.
    void refreshOverview();

public slots:
    void on_pushAddCategories_clicked();
    void on_pushAddProducts_clicked();
    void on_pushAddInventory_clicked();
    void on_pushUsers_clicked();
    void on_pushBackup_clicked();
    void on_pushSettings_clicked();
    void on_pushDatabases_clicked();
    void on_pushCustomers_clicked();
    void on_HyperLink_clicked(QString link);
    void on_Overview_HyperLink_clicked(QString link);
    void on_Inventory_Overview_HyperLink_clicked(QString link);
    void UpdateLayout();

private:
    // The caption as a link, or as plain text while its command is not available.
    void setCaption(const char* labelName, const QString& key, const QString& caption, bool available);
    void showSalesSum(const char* labelName, int firstDaysAgo, int lastDaysAgo, const QString& currency);
    void runFinancialReport(const QString& operation);
    // The purchasing links of the quick-access group; the hooks gate them.
    void openPurchasingLink(const QString& link);

    Ui::HomeScreen* ui;
    MainWindow* mainWindow;
    QString finalAmountPrecision;
    int decimalPlaces = 2;
};
