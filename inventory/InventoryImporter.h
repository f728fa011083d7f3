#pragma once

#include "CorvaloDialog.h"

#include <QDateTime>
#include <QFile>

#include <functional>
#include <QWidget>

class Progress;

namespace Ui {
class InventoryImporter;
}

// The inventory import dialog: the import template, help on the format, the
// delimiter settings and the import itself with its log file.
class InventoryImporter : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit InventoryImporter(QWidget* parent);
    ~InventoryImporter() override;

    // The import's start time, which names its log file; tests replace it.
    static std::function<QDateTime()> importStartTime;

    Ui::InventoryImporter* ui;

public slots:
    void on_pushClose_clicked();
    void on_pushImport_clicked();
    void on_pushGenerateTemplate_clicked();
    void ImportStockData();
    void on_pushHelp_clicked();
    void on_pushSettings_clicked();

private:
    QFile dataFile;
    Progress* busy = nullptr;
};
