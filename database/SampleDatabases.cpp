/*
 * Creates a sample inventory or sales database under the user's home folder by running an SQL
 * script into a new file, then makes it the active one in the settings. create() prepares the
 * folders and passes runScript() to the back end as the callback that fills the file. runScript()
 * copies the sample pictures, cuts the script into statements and fills in the values from
 * placeholders(), which makes the sample dates relative to the current day. The settings change
 * only after the file was made.
 */
#include "SampleDatabases.h"

#include "CAppContext.h"
#include "CDBManagerLite.h"
#include "Constants.h"
#include "LogCategories.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QDate>
#include <QLatin1Char>
#include <QLatin1String>
#include <QStringList>
#include <QVariant>

namespace {

const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString TIME_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

// The scripts are resources of this library; register them before use.
static void initSampleScripts()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function has to stay outside the
    // anonymous one above.
    Q_INIT_RESOURCE(corvalo_samples);
}

QString SampleDatabases::inventoryScript(const QString& businessType)
{
    const QString folder = QStringLiteral(":/resources/sqlscripts/");
    if (businessType == PHARMACY) {
        return folder + QStringLiteral("sample_pharmacy_inventory.sql");
    }
    if (businessType == GROCERY) {
        return folder + QStringLiteral("sample_grocery_retail_inventory.sql");
    }
    if (businessType == CAFE) {
        return folder + QStringLiteral("sample_cafe_restaurant_inventory.sql");
    }
    if (businessType == BAKERY) {
        return folder + QStringLiteral("sample_bakery_inventory.sql");
    }
    if (businessType == ELECTRONICS) {
        return folder + QStringLiteral("sample_electronics_mobile_inventory.sql");
    }
    if (businessType == GARMENTS) {
        return folder + QStringLiteral("sample_garments_inventory.sql");
    }
    if (businessType == SHOES) {
        return folder + QStringLiteral("sample_shoe_store_inventory.sql");
    }
    // A type that matches none of the constants gets the general script, so the path is never
    // empty.
    return folder + QStringLiteral("sample_other_business_inventory.sql");
}

QString SampleDatabases::salesScript()
{
    return QStringLiteral(":/resources/sqlscripts/sample_sales_tables.sql");
}

bool SampleDatabases::create(CDBManagerLite& backEnd, QIODevice* script, Kind kind)
{
    initSampleScripts();
    // A device that is already open is read from its current position. One opened here is not
    // closed again, which is left to its owner.
    if (!script->isOpen() && !script->open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(corvaloDatabase) << "the sample script cannot be read";
        return false;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QString fileName = (kind == Inventory ? QStringLiteral("INV_") : QStringLiteral("SALES_"))
        + now.toString(QStringLiteral("yyMMdd_hh_mm_ss")) + QStringLiteral(".corvalodb");
    const QString folderPath = QDir::homePath() + QStringLiteral("/Corvalo");
    if (!QDir().mkpath(folderPath)) {
        qCDebug(corvaloDatabase).noquote() << "cannot make the folder" << folderPath;
        return false;
    }
    const QString folder = QDir(folderPath).absolutePath();
    QSettings* settings = CAppContext::instance()->settings;
    QString imagesFolder;
    if (kind == Inventory) {
        imagesFolder = folder + QStringLiteral("/images");
        if (!QDir().mkpath(imagesFolder)) {
            qCDebug(corvaloDatabase).noquote() << "cannot make the folder" << imagesFolder;
            return false;
        }
    } else {
        // The sales sample makes no folder of its own but uses the one in the settings. If that is
        // empty, no pictures are copied and the placeholder is replaced by nothing.
        imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    }

    QString error;
    const bool made = backEnd.createDatabaseFile(
        folder + QLatin1Char('/') + fileName,
        [&](QSqlQuery& query, QString&) { return runScript(script, &query, imagesFolder); }, error);
    if (!made) {
        // runScript() logs its own failures and does not fill in the error text, so there may be
        // nothing to add here.
        if (!error.isEmpty()) {
            qCDebug(corvaloDatabase).noquote() << error;
        }
        return false;
    }

    // Reached only with a finished file, so a failed script leaves the previously active database
    // selected. File name and folder are stored under separate keys.
    if (kind == Inventory) {
        settings->setValue(QStringLiteral("ACTIVE_INVENTORY_LITE_DB"), fileName);
        settings->setValue(INVENTORY_DATA_FOLDER_PATH, folder);
        settings->setValue(QStringLiteral("IMAGES_FOLDER"), imagesFolder);
    } else {
        settings->setValue(QStringLiteral("ACTIVE_SALES_LITE_DB"), fileName);
        settings->setValue(SALES_DATA_FOLDER_PATH, folder);
    }
    // Writes the settings out at once instead of leaving it to the event loop.
    settings->sync();
    return true;
}

void SampleDatabases::copyPictures(const QString& imagesFolder)
{
    if (imagesFolder.isEmpty()) {
        return;
    }
    const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/images"));
    const QStringList names = pictures.entryList(QDir::Files);
    for (const QString& name : names) {
        const QString target = imagesFolder + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so a picture already there is kept and not logged as a
        // failure. A failed copy is only logged; the database is made without that picture.
        if (QFileInfo::exists(target)) {
            continue;
        }
        if (!QFile::copy(pictures.filePath(name), target)) {
            qCDebug(corvaloDatabase).noquote() << "sample picture not copied:" << name;
        }
    }
}

QList<QPair<QString, QString>> SampleDatabases::placeholders(const QDateTime& now, const QString& imagesFolder)
{
    const QDate today = now.date();
    auto date = [&](int days) { return today.addDays(days).toString(DATE_FORMAT); };
    auto time = [&](int days) { return now.addDays(days).toString(TIME_FORMAT); };
    // Works on a copy because the doubled quotes belong in the SQL text only: joe's becomes joe''s
    // there, while the real path keeps its single quote.
    QString folder = imagesFolder;
    // The folder always stands inside a quoted literal.
    folder.replace(QLatin1Char('\''), QStringLiteral("''"));
    return {
        {QStringLiteral("[IMAGES_FOLDER]"), folder},
        {QStringLiteral("[TRANSACTION_TIME_3]"), time(-3)},
        {QStringLiteral("[TRANSACTION_TIME_5]"), time(-5)},
        {QStringLiteral("[CURRENT_TIME_1]"), time(0)},
        {QStringLiteral("[SENT_DATE_1]"), date(0)},
        {QStringLiteral("[SENT_DATE_3]"), date(-3)},
        {QStringLiteral("[SENT_DATE_5]"), date(-5)},
        {QStringLiteral("[MY_DUE_DATE]"), date(10)},
        {QStringLiteral("[3_DAYS_EXPIRY]"), date(3)},
        {QStringLiteral("[1_MONTH_EXPIRY]"), date(30)},
        {QStringLiteral("[6_MONTHS_EXPIRY]"), date(180)},
        {QStringLiteral("[12_MONTHS_EXPIRY]"), date(360)},
        {QStringLiteral("[24_MONTHS_EXPIRY]"), date(780)},
        {QStringLiteral("[CURRENT_DATE]"), date(0)},
        {QStringLiteral("[EXPENSE_TIME_3]"), date(-3)},
    };
}

bool SampleDatabases::runScript(QIODevice* script, QSqlQuery* query, const QString& imagesFolder)
{
    copyPictures(imagesFolder);
    // Taken once before the loop, so all statements share the same moment even if the script runs
    // past midnight.
    const auto values = placeholders(QDateTime::currentDateTime(), imagesFolder);

    bool ended = false;
    // Each turn collects and runs one statement. A last statement without a semicolon still runs,
    // because the end of the script only stops the turns after it.
    while (!ended) {
        QString statement;
        for (;;) {
            if (script->atEnd()) {
                ended = true;
                break;
            }
            const QString line = QString::fromUtf8(script->readLine());
            const QString trimmed = line.trimmed();
            // A line that closes a statement loses its line break, or the test for the semicolon
            // below would miss it. Other lines keep theirs, which separates the last word from the
            // next line's first.
            QString part = trimmed.endsWith(QLatin1Char(';')) ? trimmed : line;
            // The cut takes no notice of quotes, so the texts in a script must not contain two
            // hyphens.
            const int comment = part.indexOf(QLatin1String("--"));
            if (comment >= 0) {
                part.truncate(comment);
            }
            // A DROP line is left out but its semicolon still ends the turn, so the statement
            // stays empty and is skipped below.
            if (!part.isEmpty() && !part.startsWith(QLatin1String("DROP"))) {
                statement += part;
            }
            // COMMIT ends the reading for good; whatever follows it in the script is ignored.
            if (part.startsWith(QLatin1String("COMMIT"))) {
                ended = true;
                break;
            }
            if (part.endsWith(QLatin1Char(';'))) {
                break;
            }
        }
        const QString trimmed = statement.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        if (trimmed.startsWith(QLatin1String("COMMIT"))) {
            // The caller's transaction commits the whole script.
            break;
        }
        // Rows for these two tables are left out of the sample. The match is on the exact text,
        // including the double quotes around the table name.
        if (statement.contains(QLatin1String("INSERT INTO \"tblPOrders\""))
            || statement.contains(QLatin1String("INSERT INTO \"tblPODetails\""))) {
            continue;
        }
        for (const auto& value : values) {
            statement.replace(value.first, value.second);
        }
        qCDebug(corvaloDatabaseSql).noquote() << statement;
        // The first failing statement stops the script, and the false goes back to the back end
        // that called.
        if (!query->exec(statement)) {
            qCDebug(corvaloDatabase) << QSqlDatabase::drivers();
            qCDebug(corvaloDatabase).noquote() << query->lastError().text();
            qCDebug(corvaloDatabaseSql).noquote() << "test executed query:" << query->executedQuery();
            qCDebug(corvaloDatabaseSql).noquote() << "test last query:" << statement;
            return false;
        }
    }
    return true;
}
