#pragma once

#include "CorvaloDialog.h"
#include <QWidget>

// Common base of the database dialogs of both modes, so that a caller holding
// either can ask whether another inventory database became active.
class ManageDatabases : public CorvaloDialog
{
    Q_OBJECT

public:
    explicit ManageDatabases(QWidget* parent);
    ~ManageDatabases() override;

    // True when the active inventory database is another one than when the
    // dialog opened (the caller then ends the session).
    virtual bool databaseChanged() = 0;
};
