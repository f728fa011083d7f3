/*
 * Declares the customer form of LedgerPage, differing from it in wordings, kind and ledger dialog.
 */
#pragma once

#include "LedgerPage.h"

#include <QObject>
#include <QWidget>

// The customer ledgers page.
class CLedgerManagement : public LedgerPage
{
    Q_OBJECT

public:
    explicit CLedgerManagement(QWidget* parent);

protected:
    LedgerDialog* makeLedgerDialog(QWidget* parent, const QSqlRecord& row, bool edit) override;
};
