/*
 * Brings an opened database up to the expected schema version. The version row read through the
 * probe connection picks the starting rung of the ladder, and from there each successful step
 * moves the reached version to its rung's target. The probe must be open beforehand, and the
 * result is true only if the climb ends at the expected version.
 */
#include "SchemaVersionCheck.h"

#include "CAppContext.h"
#include "DatabaseSupport.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QLatin1String>
#include <QVariant>

namespace SchemaVersionCheck {

QString nextProbeName()
{
    static unsigned counter = 0;
    return QStringLiteral("TEST%1").arg(++counter);
}

bool verifyAndClimb(QSqlDatabase& probe, int kind, const QString& expectedVersion,
                    const QString& currentVersion, const QString& noticeText,
                    const UpgradeLadder& ladder)
{
    if (kind != 1 && kind != 2) {
        return false;
    }

    QSqlQuery query(probe);
    bool oldTable = false;
    bool ok = query.exec(kind == 1 ? QStringLiteral("SELECT DB_VERSION, ID FROM tbl_1")
                                   : QStringLiteral("SELECT DB_VERSION, ID FROM tbl_20"));
    if (!ok) {
        oldTable = true;
        ok = query.exec(QStringLiteral("SELECT DB_VERSION, ID FROM tblCorvalo"));
    }
    if (!ok) {
        DatabaseSupport::logSqlError(query.lastError());
        return false;
    }
    if (!query.next()) {
        return false;
    }
    const QString version = query.value(0).toString();
    const QString versionId = query.value(1).toString();
    // The values are copied out, so the cursor can be released before the steps alter tables.
    query.finish();

    // Only the old table is shared by both kinds; its text names the kind.
    if (oldTable && !version.contains(kind == 1 ? QLatin1String("INVENTORY") : QLatin1String("SALES"))) {
        return false;
    }

    if (version != currentVersion) {
        QMessageBox::information(CAppContext::instance()->mainWindow,
                                 QCoreApplication::translate("CDBManager", "Database Upgrade"), noticeText,
                                 QMessageBox::Ok);
    }

    auto rungFits = [kind](const UpgradeRung& rung) { return rung.kind == 0 || rung.kind == kind; };
    auto rung = ladder.begin();
    while (rung != ladder.end() && !(rung->version == version && rungFits(*rung))) {
        ++rung;
    }
    // A version with no rung of its own passes only if it is already the expected one.
    if (rung == ladder.end()) {
        return version == expectedVersion;
    }

    // Only the first rung is matched by version; later ones follow in ladder order. With rungs A
    // to B and B to C, a database at A expected at C runs both steps.
    QString reached = version;
    for (; rung != ladder.end() && reached != expectedVersion; ++rung) {
        if (!rungFits(*rung)) {
            continue;
        }
        query.clear();
        UpgradeStepContext context{probe, &query, versionId, rung->target};
        if (!rung->step || !rung->step(context)) {
            return false;
        }
        reached = rung->target;
    }
    return reached == expectedVersion;
}

}
