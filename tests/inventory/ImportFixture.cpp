#include "ImportFixture.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CsvFile.h"
#include "InventoryCsv.h"
#include "InventoryImport.h"
#include "InventoryImporter.h"
#include "ModalAnswerer.h"
#include "PosFixture.h"

#include <QDebug>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QByteArray>
#include <QIODevice>
#include <QLatin1Char>
#include <QList>
#include <QPair>
#include <QVariant>

namespace ImportFixture {

bool setUp(const QString& folderName)
{
    const QString folder = QDir::temp().filePath(folderName);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    PosFixture::resetContext();
    PosFixture::resetSettings();
    setLocale(1);
    CAppContext::instance()->loadDateFormat();
    CAppContext::instance()->loadTimeFormat();
    if (!PosFixture::createSqliteDatabases(folder)) {
        return false;
    }
    PosFixture::loginAdministrator();
    return true;
}

void setLocale(int languageIndex)
{
    appSettings()->setValue(QStringLiteral("locale_lang_index"), languageIndex);
    CAppContext::instance()->reloadLocale();
}

bool exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    if (!query.exec()) {
        qWarning() << query.lastError().text() << sql;
        return false;
    }
    return true;
}

QStringList rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    QStringList result;
    if (!query.exec()) {
        qWarning() << query.lastError().text() << sql;
        return {QStringLiteral("<error>")};
    }
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i) {
            columns << query.value(i).toString();
        }
        result << columns.join(QLatin1Char('|'));
    }
    return result;
}

QString value(const QString& sql, const QVariantList& values)
{
    const QStringList found = rows(sql, values);
    return found.isEmpty() ? QString() : found.first();
}

namespace {

QString idOf(const QString& table, const QString& name)
{
    QString id = value(QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?").arg(table), {name});
    if (id.isEmpty() && exec(QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(table), {name})) {
        id = value(QStringLiteral("SELECT ID FROM %1 WHERE NAME = ?").arg(table), {name});
    }
    return id;
}

}

bool addRow(const Row& row)
{
    const QString category = idOf(QStringLiteral("tbl_2"), row.category);
    const QString vendor = idOf(QStringLiteral("tbl_4"), row.vendor);
    if (category.isEmpty() || vendor.isEmpty()) {
        return false;
    }
    QString product = value(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"), {row.productCode});
    if (product.isEmpty()) {
        if (!exec(QStringLiteral("INSERT INTO tbl_3 (CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, "
                                 "IMAGE_FILE, TAX_RATE, UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, "
                                 "ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) VALUES (?, ?, ?, 1, ?, '', ?, '', "
                                 "'', 0, 0, 1, 1, 1, 1)"),
                  {category.toLongLong(), row.productCode, row.name, row.description, row.taxRate})) {
            return false;
        }
        product = value(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"), {row.productCode});
    }
    return exec(QStringLiteral("INSERT INTO tbl_10 (PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, "
                               "STORAGE_LOCATION, PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, "
                               "REORDER_LEVEL, REORDER_QUANTITY, RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES "
                               "(?, ?, ?, 'B', ?, ?, ?, ?, ?, 0, ?, ?, 2, 3, '2024-02-03', '2024-01-02 10:20:30', 0)"),
                {product.toLongLong(), vendor.toLongLong(), row.stockCode,
                 row.expiry.isEmpty() ? QVariant() : QVariant(row.expiry), row.location, row.purchasePrice,
                 row.salePrice, row.quantity, row.showOnPos, row.discount});
}

QString writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "cannot write" << path;
        return QString();
    }
    file.write(text);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

QByteArray line(const QStringList& fields)
{
    return fields.join(QLatin1Char(',')).toUtf8() + '\n';
}

QStringList fields(const QString& category, const QString& name, const QString& productCode,
                   const QList<QPair<int, QString>>& columns)
{
    QStringList result;
    for (int i = 0; i < 32; ++i) {
        result << QString();
    }
    result[0] = category;
    result[1] = name;
    result[2] = productCode;
    for (const auto& column : columns) {
        result[column.first - 1] = column.second;
    }
    return result;
}

QByteArray header()
{
    return inventoryCsvHeader(false, CsvFile::delimiter()).toUtf8() + '\n';
}

void importThroughDialog(ModalAnswerer& answerer, const QString& path, QMessageBox::StandardButton finalButton)
{
    answerer.leaveAlone(QStringLiteral("Progress"));
    InventoryImporter importer(nullptr);
    answerer.acceptDialog();
    answerer.answerFileDialog(path);
    answerer.answerMessageBox(finalButton);
    importer.findChild<QPushButton*>(QStringLiteral("pushImport"))->click();
    answerer.waitUntilDone();
}

QString runImport(const QString& dataPath, const QString& logPath, int* records, bool* good, bool setBased)
{
    QFile data(dataPath);
    QFile log(logPath);
    if (!data.open(QIODevice::ReadOnly | QIODevice::Text) || !log.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return QStringLiteral("<files not opened>");
    }
    QTextStream in(&data);
    in.setCodec("UTF-8");
    QTextStream out(&log);
    out.setCodec("UTF-8");
    InventoryImport import(*CDBManager::instance()->inventoryDatabase());
    import.setBased = setBased;
    const InventoryImport::Outcome outcome = import.run(in, out);
    out.flush();
    log.close();
    if (records) {
        *records = outcome.records;
    }
    if (good) {
        *good = outcome.good;
    }
    return QString::fromUtf8(readFile(logPath));
}

}
