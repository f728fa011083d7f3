#pragma once

#include "ManageDatabases.h"
#include <QString>
#include <QWidget>

namespace Ui {
class ManageDatabasesLite;
}

// Single-user database dialog: shows the active inventory and sales files,
// selects existing ones, creates new ones and makes sample databases.
class ManageDatabasesLite : public ManageDatabases
{
    Q_OBJECT

public:
    ManageDatabasesLite(QWidget* parent, bool changeOnly);
    ~ManageDatabasesLite() override;

    bool databaseChanged() override;

private slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonSelect_clicked();
    void on_pushInventoryFolderSelect_clicked();
    void on_pushCreateInventoryDB_clicked();
    void InitializeDataBaseInfo();
    void on_pushSelectSalesDB_clicked();
    void on_pushSelectInventoryDB_clicked();
    void on_pushCreateSampleDatabases_clicked();
    void ShowMessage();
    void on_pushButtonCreateSalesDB_clicked();

private:
    // Folder and file name of the active inventory file, as one path.
    QString activeInventoryPath() const;
    QString activeSalesPath() const;
    QString selectDatabaseFile();

    Ui::ManageDatabasesLite* ui;
    bool changed = false;
};
