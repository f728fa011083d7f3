/*
 * Times reports from two sides. Floor runs a case's statements directly on the SQLite C library,
 * giving the time a report can be compared with. Watcher works as an event filter: arm() starts
 * its clock, the first report viewer to show stops it, and dialogs that open on the way are
 * answered so that no one has to click. Both give milliseconds, with -1 standing for no
 * measurement.
 */
#include "ReportBench.h"

#include "ReportParameterDialog.h"
#include "ReportViewer.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

namespace ReportBench {

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 4, 1, 3,
// 2 gives (2 + 3) / 2 = 2.5. No samples give 0.
double median(std::vector<double> ms)
{
    if (ms.empty()) {
        return 0;
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2.0;
}

// ------------------------------------------------------------------ Floor

Floor::~Floor()
{
    // Closing a null handle does nothing, so a Floor that was never opened is fine here. SQLite
    // refuses to close a connection with live statements, which is why every method finalizes its
    // own.
    sqlite3_close(inventory);
    sqlite3_close(sales);
}

bool Floor::open(const QString& inventoryPath, const QString& salesPath, QString* error)
{
    // Without the create flag a missing file is an error instead of a new, empty database. If the
    // first open fails, the second is not tried.
    if (sqlite3_open_v2(inventoryPath.toUtf8().constData(), &inventory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_open_v2(salesPath.toUtf8().constData(), &sales, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("the floor cannot open the files");
        return false;
    }
    return true;
}

QString Floor::modes() const
{
    auto pragma = [this](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QString value;
        if (sqlite3_prepare_v2(sales, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement, so it is copied before the finalize.
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        return value;
    };
    return QStringLiteral("journal_mode=%1 synchronous=%2")
        .arg(pragma("PRAGMA journal_mode"), pragma("PRAGMA synchronous"));
}

double Floor::time(const std::vector<Bound>& statements, QString* error)
{
    std::vector<sqlite3_stmt*> prepared;
    auto finish = [&prepared]() {
        for (sqlite3_stmt* stmt : prepared) {
            sqlite3_finalize(stmt);
        }
    };
    // Everything is prepared before the clock starts, so parsing and planning are not timed. The
    // order is kept: prepared[i] belongs to statements[i].
    for (const Bound& bound : statements) {
        sqlite3* db = bound.onSales ? sales : inventory;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, bound.sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            *error = QStringLiteral("floor prepare: %1 in %2").arg(QString::fromUtf8(sqlite3_errmsg(db)), bound.sql);
            finish();
            return -1;
        }
        prepared.push_back(stmt);
    }
    std::vector<double> ms;
    // Run 0 warms the caches and is dropped; with RUNS at 5 the loop makes six passes and keeps
    // five.
    for (int run = 0; run <= RUNS; ++run) {
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < prepared.size(); ++i) {
            sqlite3_stmt* stmt = prepared[i];
            // SQLite rejects bindings on a statement that is still mid-result, as one stopped at
            // the row limit is, so the reset comes first.
            sqlite3_reset(stmt);
            for (auto it = statements[i].bindings.cbegin(); it != statements[i].bindings.cend(); ++it) {
                const int at = sqlite3_bind_parameter_index(stmt, it.key().toUtf8().constData());
                const QVariant& value = it.value();
                if (value.type() == QVariant::Int || value.type() == QVariant::LongLong) {
                    sqlite3_bind_int64(stmt, at, value.toLongLong());
                } else if (value.type() == QVariant::Double) {
                    sqlite3_bind_double(stmt, at, value.toDouble());
                } else {
                    const QByteArray text = value.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the array is gone before
                    // the first step.
                    sqlite3_bind_text(stmt, at, text.constData(), text.size(), SQLITE_TRANSIENT);
                }
            }
            int rows = 0;
            int step = SQLITE_ROW;
            // The row limit is tested before stepping, so a long result stops after 256 rows with
            // step still at SQLITE_ROW. That is why the check below accepts both that and
            // SQLITE_DONE.
            while (rows < FIRST_ROWS && (step = sqlite3_step(stmt)) == SQLITE_ROW) {
                ++rows;
            }
            if (step != SQLITE_ROW && step != SQLITE_DONE) {
                *error = QStringLiteral("floor step: %1").arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))));
                finish();
                return -1;
            }
        }
        if (run > 0) {
            // Nanoseconds to milliseconds: 2,500,000 becomes 2.5. One sample covers binding and
            // stepping all statements of the case.
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    finish();
    return median(ms);
}

bool Floor::exec(const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(sales, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        *error = QString::fromUtf8(message);
        // SQLite allocated the message, so its own free must release it, after the copy above.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ Watcher

Watcher::Watcher() = default;

void Watcher::arm()
{
    // A negative value means no viewer has shown since the clock started.
    shown = -1;
    clock.start();
}

// Acts on show events only and returns false on every path, so the watched object still gets its
// event.
bool Watcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show) {
        return false;
    }
    if (auto* viewer = qobject_cast<ReportViewer*>(watched)) {
        // Only the first viewer after arm() sets the time; later ones are counted but leave it
        // alone.
        if (shown < 0) {
            shown = clock.nsecsElapsed() / 1e6;
        }
        ++viewersShown;
        QPointer<ReportViewer> guard(viewer);
        // A zero timer waits until control is back in an event loop, so the work runs after the
        // show has been handled. The guard is tested again before the reject because whileShown
        // may have destroyed the viewer.
        QTimer::singleShot(0, viewer, [this, guard]() {
            if (guard && whileShown) {
                whileShown(guard);
            }
            if (guard) {
                guard->reject();
            }
        });
    } else if (auto* dialog = qobject_cast<ReportParameterDialog*>(watched)) {
        // The value and the period are both filled in, whichever the dialog asks for, before the
        // deferred click accepts them.
        dialog->ui->lineEditValue->setText(valueText);
        dialog->ui->dateEditStart->setDate(startDate);
        dialog->ui->timeEditStart->setTime(startTime);
        dialog->ui->dateEditEnd->setDate(endDate);
        dialog->ui->timeEditEnd->setTime(endTime);
        QPointer<ReportParameterDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard]() {
            if (guard) {
                guard->ui->pushButton->click();
            }
        });
    } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        QPointer<QMessageBox> guard(box);
        // A Yes button is what marks a box as a question; any other box is recorded as a fault at
        // once, while its text is at hand.
        const bool question = box->button(QMessageBox::Yes) != nullptr;
        if (!question) {
            faults << QStringLiteral("a message box: %1: %2").arg(box->windowTitle(), box->text());
        }
        QTimer::singleShot(0, box, [guard, question]() {
            if (!guard) {
                return;
            }
            if (question) {
                // Without a Yes button, the escape button is preferred, then the default one, and
                // a box with neither is rejected, so that the run does not hang on it.
                guard->button(QMessageBox::Yes)->click();
            } else if (QAbstractButton* button = guard->escapeButton() ? guard->escapeButton()
                                                                         : guard->defaultButton()) {
                button->click();
            } else {
                guard->reject();
            }
        });
    }
    return false;
}

}
