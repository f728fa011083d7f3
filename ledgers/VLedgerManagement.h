/*
 * Binds the shared ledger page to vendors and overrides the method that creates its dialog.
 */
#pragma once

#include "LedgerPage.h"

#include <QObject>
#include <QWidget>

// The vendor ledgers page.
class VLedgerManagement : public LedgerPage
{
    Q_OBJECT

public:
    explicit VLedgerManagement(QWidget* parent);

protected:
    LedgerDialog* makeLedgerDialog(QWidget* parent, const QSqlRecord& row, bool edit) override;
};
