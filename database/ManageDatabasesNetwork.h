#pragma once

#include "ManageDatabases.h"
#include <QString>
#include <QWidget>

class QComboBox;

namespace Ui {
class ManageDatabasesNetwork;
}

// Network database dialog: shows the active inventory and sales schemas,
// switches to another schema of the server, creates new ones and opens the
// server connection settings.
class ManageDatabasesNetwork : public ManageDatabases
{
    Q_OBJECT

public:
    ManageDatabasesNetwork(QWidget* parent, bool changeOnly);
    ~ManageDatabasesNetwork() override;

    bool databaseChanged() override;

private slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonOpenNewRegister_clicked();
    void on_pushButtonNewInventoryDB_clicked();
    void on_pushSelectDatabase_clicked();
    void on_pushSelectSalesDB_clicked();
    void on_pushMySqlServer_clicked();
    void ShowMessage();
    void on_comboInventoryDatabases_currentIndexChanged(int index);
    void on_comboSalesDatabases_currentIndexChanged(int index);

private:
    // Both lists from the server, without its own schemas, none current.
    void fillDatabaseLists();
    void reloadDatabaseLists();
    void showActiveNames();
    void showActiveInventory();
    void showActiveSales();
    // True when the user picked an entry (not while the lists are filled).
    bool chosenByUser(const QComboBox* combo, int index) const;
    // Connects to the server first; tells the user when that fails.
    bool serverReachable();
    // Tells the user the error of a failed creation.
    bool created(const QString& error);

    Ui::ManageDatabasesNetwork* ui;
    bool listsLoaded = false;
    bool changed = false;
};
