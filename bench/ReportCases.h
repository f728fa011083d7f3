#pragma once

#include "ReportBench.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The report benchmark's cases and the record of their figures and checks.
namespace ReportCases {

// The run's today (through AppClock): the data set's sales lie in the three years before it.
inline const QDate DAY{2025, 1, 15};

// The floor of the sales list's delete: sales of `day` marked `mark` made
// bare, then deleted bare in one transaction.
struct DeleteFloor
{
    QString mark;
    int count = 0;
    QDate day;
};

class Context
{
public:
    explicit Context(const QString& backend);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const QString backend;
    ReportBench::Watcher watcher;

    void fault(const QString& text);
    QStringList faults() const;

    // A bare count or sum on the program's own connection; -1 / NaN on failure (noted).
    qint64 bareCount(const QString& sql, const QVariantMap& bindings, bool onSales);
    double bareNumber(const QString& sql, const QVariantMap& bindings, bool onSales);
    // Notes a fault when `shown` is not the bare count.
    void expectCount(const QString& what, qint64 shown, const QString& sql, const QVariantMap& bindings, bool onSales);
    // Notes a fault when the shown text (in the application locale) is not `expected` within `tolerance`.
    void expectNumber(const QString& what, const QString& shown, double expected, double tolerance);

    void add(const QString& name, const std::vector<double>& ms, const std::vector<ReportBench::Bound>& floor,
             qint64 rows, double targetMs = 1000, const DeleteFloor& deleteFloor = DeleteFloor());

    // Times every case's statements on the SQLite C library; the modes in use into `modes`.
    bool runFloor(const QString& inventoryPath, const QString& salesPath, QString* modes);
    // One line per case; true when every case met its target.
    bool print(const QString& modes) const;

private:
    struct Case
    {
        ReportBench::Result result;
        std::vector<ReportBench::Bound> floor;
        DeleteFloor deleteFloor;
    };
    double deleteFloorTime(ReportBench::Floor& floor, const DeleteFloor& what, QString* error);

    std::vector<Case> cases;
    QStringList noted;
};

// The generator's and the chooser's cases.
void reportCases(Context& bench);

}
