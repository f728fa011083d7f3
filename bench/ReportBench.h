#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

class QEvent;
class ReportViewer;
struct sqlite3;

// The report benchmark's machinery: the cases' figures, the floor on the
// SQLite C library, and the watcher that answers the dialogs a case opens.
namespace ReportBench {

const int RUNS = 5;
// The rows a table view fetches first; the floor steps as many.
const int FIRST_ROWS = 256;

double median(std::vector<double> ms);

// A statement of a case, as the program runs it, for the floor.
struct Bound
{
    QString sql;
    QVariantMap bindings;
    bool onSales = false;
};

struct Result
{
    QString name;
    double medianMs = 0;
    double floorMs = -1;
    qint64 rows = -1;
    // The sales list's click has its own, smaller target.
    double targetMs = 1000;
};

// Both SQLite files opened bare, each statement prepared once and stepped
// over its first FIRST_ROWS rows; the median of RUNS after one untimed run.
class Floor
{
public:
    Floor() = default;
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    bool open(const QString& inventoryPath, const QString& salesPath, QString* error);
    // "journal_mode=… synchronous=…" of the sales file.
    QString modes() const;
    // -1 (with `error`) when a statement fails.
    double time(const std::vector<Bound>& statements, QString* error);
    // Runs a statement on the sales file once (for the delete case's own work).
    bool exec(const QString& sql, QString* error);

private:
    sqlite3* inventory = nullptr;
    sqlite3* sales = nullptr;
};

// Answers every dialog a case opens: the date-range dialog with the case's
// period, the value dialog with its text, a question with Yes. A report
// viewer's show ends its timing; the case's work then runs in the viewer's
// own event loop, after which the viewer is closed. Anything else that
// shows a message is noted as a fault.
class Watcher : public QObject
{
public:
    Watcher();

    // Starts the clock of a report call.
    void arm();
    double shownMs() const { return shown; }

    QDate startDate;
    QTime startTime{0, 0};
    QDate endDate;
    QTime endTime{23, 59, 59};
    QString valueText;
    std::function<void(ReportViewer*)> whileShown;
    QStringList faults;
    int viewersShown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer clock;
    double shown = -1;
};

}
