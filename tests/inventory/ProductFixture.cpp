/*
 * Fills new inventory databases with known products and stock rows, and operates a product dialog
 * through the object names of its widgets. setUp() writes through the program's own connection,
 * while value() and exec() open a second SQLite connection to the same file for the length of one
 * call. Tests can thus check what has really reached the file, apart from the program's
 * connection. The dialog helpers all find their widget through child(), which ends the run when a
 * name is missing.
 */
#include "ProductFixture.h"

#include "AddEditProductDialog.h"
#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "PosFixture.h"
#include "ProductStore.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QColor>
#include <QWidget>
#include <QVariant>
#include <QLatin1String>
#include <QList>

namespace ProductFixture {

namespace {

// Values are bound by position, so their order must follow the question marks in `sql`. A failure
// is logged with its statement, and setUp() then skips the inserts that follow.
bool run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        qWarning().noquote() << "fixture statement failed:" << sql << query.lastError().text();
        return false;
    }
    return true;
}

// Draws a 48 by 48 square of `colour` with a white 32 by 32 centre, leaving an 8 pixel border. The
// painter must end before the image is saved.
void makePicture(const QString& file, const QColor& colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(8, 8, 32, 32, Qt::white);
    painter.end();
    image.save(file, file.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG");
}

// Opens the inventory file under a second connection name, passes it to `body` and returns what
// `body` returns. That type must have a default value, which is the answer when the file can't be
// opened: an invalid QVariant for value(), false for exec(). The connection name is fixed, so
// calls must not be nested.
template <typename Body>
auto withSecondConnection(Body body) -> decltype(body(std::declval<QSqlDatabase&>()))
{
    const QString name = QStringLiteral("product_fixture_second");
    decltype(body(std::declval<QSqlDatabase&>())) result{};
    {
        // The inner block destroys `db` before removeDatabase() runs; Qt warns that a connection
        // is still in use if a copy of it is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(PosFixture::inventoryPath());
        if (db.open()) {
            result = body(db);
            db.close();
        } else {
            qWarning() << "second connection not open:" << db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

}

QString picturesFolder()
{
    return TestEnvironment::root() + QStringLiteral("/pictures");
}

void clearArtifacts()
{
    QDir(Artifacts::artifactsDir()).removeRecursively();
    Artifacts::artifactsDir();
}

bool setUp()
{
    PosFixture::resetContext();
    PosFixture::resetSettings();
    PosFixture::loginAdministrator();
    const QString folder = TestEnvironment::root() + QStringLiteral("/data");
    if (!PosFixture::createSqliteDatabases(folder)) {
        return false;
    }
    QDir().mkpath(picturesFolder());
    makePicture(picturesFolder() + QStringLiteral("/a.jpg"), QColor(Qt::darkGreen));
    // The name holds ")" and ";", which end a url() and a declaration in a Qt style sheet; product
    // 5 below points at this file.
    makePicture(picturesFolder() + QStringLiteral("/a);b.png"), QColor(Qt::darkMagenta));

    // The four attribute tables get no explicit IDs. Product 3 refers to "Large", "Box", "Red" and
    // "Acme" as ID 2, so this relies on ID 1 being taken in a new database.
    bool ok = run(QStringLiteral("INSERT INTO tbl_2 (ID, NAME) VALUES (1, 'Food'), (2, 'Drinks')"))
              && run(QStringLiteral("INSERT INTO tbl_2_1 (NAME) VALUES ('Large'), ('Small')"))
              && run(QStringLiteral("INSERT INTO tbl_2_2 (NAME) VALUES ('Box')"))
              && run(QStringLiteral("INSERT INTO tbl_2_3 (NAME) VALUES ('Red')"))
              && run(QStringLiteral("INSERT INTO tbl_2_4 (NAME) VALUES ('Acme')"));
    const QString product = QStringLiteral(
        "INSERT INTO tbl_3 (ID, CATEGORY_ID, PRODUCT_CODE, NAME, ITEMS_PER_UNIT, DESCRIPTION, IMAGE_FILE, TAX_RATE, "
        "UNIT_NAME, SUB_UNIT_NAME, PRINT_UNIT_NAME, SERVICE_ITEM, ATTRIB_1_ID, ATTRIB_2_ID, ATTRIB_3_ID, SUB_CAT_ID) "
        "VALUES (?, ?, ?, ?, ?, '', ?, ?, '', '', 0, ?, ?, ?, ?, ?)");
    // Twelve values per row, in the order of the question marks. Row 3 reads: ID 3, category 1,
    // code "RICE", 1000 items per unit, no picture, rate 12.5, not a service, and 2 for the three
    // attributes and the sub-category.
    const QList<QVariantList> products = {
        {1, 1, "W-1", "Widget", 1, "", 10.0, 0, 1, 1, 1, 1},
        {2, 2, "8", "Eight", 1, "", 15.0, 0, 1, 1, 1, 1},
        {3, 1, "RICE", "Bulk Rice", 1000, "", 12.5, 0, 2, 2, 2, 2},
        {4, 1, "PIC", "Picture", 1, "C:\\pics\\a.jpg", 10.0, 0, 1, 1, 1, 1},
        {5, 1, "ODD", "Odd Picture", 1, picturesFolder() + "/a);b.png", 10.0, 0, 1, 1, 1, 1},
        {6, 2, "SRV", "Service", 6, "", 20.0, 1, 1, 1, 1, 1},
    };
    for (const QVariantList& row : products) {
        ok = ok && run(product, row);
    }
    const QString stock = QStringLiteral(
        "INSERT INTO tbl_10 (ID, PRODUCT_ID, VENDOR_ID, BAR_CODE, BATCH_NUMBER, EXPIRY_DATE, STORAGE_LOCATION, "
        "PURCHASE_PRICE, SALE_PRICE, QUANTITY, SUB_ITEMS, SHOW_ON_POS, DISCOUNT, REORDER_LEVEL, REORDER_QUANTITY, "
        "RECEIVED_DATE, LAST_MODIFIED, WHOLE_SALE_PRICE) VALUES (?, ?, 1, ?, ?, ?, 'Shelf 2', 4.5, 9.99, ?, 3, 1, 5.0, "
        "2, 10, '2024-01-02', '2024-01-02 10:20:30', 8.5)");
    // Stock IDs are set apart from product IDs: product 1 owns rows 3 and 7, product 2 owns row
    // 12. The null string variant is bound as SQL NULL, meaning no expiry date, unlike the empty
    // batch number beside it.
    const QList<QVariantList> stockRows = {
        {3, 1, "W-1", "B-12", "2025-06-30", 12},
        {7, 1, "W-1b", "B-13", QVariant(QVariant::String), 5},
        {12, 2, "8", "", QVariant(QVariant::String), 0},
        {41, 3, "1001", "", QVariant(QVariant::String), 40},
    };
    for (const QVariantList& row : stockRows) {
        ok = ok && run(stock, row);
    }
    return ok;
}

QWidget* child(QWidget* dialog, const QString& name)
{
    QWidget* found = dialog->findChild<QWidget*>(name);
    if (!found) {
        // qFatal() aborts the test program, so callers can use the result without a null check.
        qFatal("no child %s", qPrintable(name));
    }
    return found;
}

// The named widget must be a combo box or a line edit. For a combo box the text goes into its edit
// field without choosing a list entry, so it need not be in the list.
void setText(QWidget* dialog, const QString& name, const QString& text)
{
    QWidget* widget = child(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditText(text);
    } else {
        qobject_cast<QLineEdit*>(widget)->setText(text);
    }
}

// Tries combo box, label and button in turn, and takes what is left to be a line edit.
QString text(QWidget* dialog, const QString& name)
{
    QWidget* widget = child(dialog, name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return qobject_cast<QLineEdit*>(widget)->text();
}

// Goes through setChecked(), which emits toggled() on a change but not clicked(), unlike click()
// below.
void setChecked(QWidget* dialog, const QString& name, bool checked)
{
    qobject_cast<QAbstractButton*>(child(dialog, name))->setChecked(checked);
}

void click(QWidget* dialog, const QString& name)
{
    QAbstractButton* button = qobject_cast<QAbstractButton*>(child(dialog, name));
    // A click on a disabled button would silently do nothing, so this fails the test instead.
    // QVERIFY2 returns from this helper alone; the calling test function goes on.
    QVERIFY2(button->isEnabled(), qPrintable(name + " is disabled"));
    button->click();
}

QString status(QWidget* dialog)
{
    return text(dialog, QStringLiteral("labelStatus"));
}

QString statusColour(QWidget* dialog)
{
    // A new message shows grey until its kind's colour replaces it.
    QWidget* label = child(dialog, QStringLiteral("labelStatus"));
    // Keeps handling events for up to 10 seconds until the style differs from this exact grey
    // text. A label that already has another style is returned at once.
    if (!QTest::qWaitFor([label] { return label->styleSheet() != QLatin1String("QLabel { color: gray; }"); }, 10000)) {
        return QStringLiteral("(still grey)");
    }
    return label->styleSheet();
}

void fillNew(QWidget* dialog, const QString& name, const QString& category, const QString& code)
{
    // An empty code ticks the box and leaves the code field untouched; a given one unticks it
    // before the code is typed.
    setChecked(dialog, QStringLiteral("checkAutoGenerate"), code.isEmpty());
    if (!code.isEmpty()) {
        setText(dialog, QStringLiteral("editCode"), code);
    }
    setText(dialog, QStringLiteral("editName"), name);
    setText(dialog, QStringLiteral("comboCategory"), category);
}

bool loadIntoDialog(AddEditProductDialog* dialog, const QString& productCode)
{
    const QVariant id = PosFixture::inventoryValue(QStringLiteral("SELECT ID FROM tbl_3 WHERE PRODUCT_CODE = ?"),
                                                   {productCode});
    QSqlRecord record;
    // An unknown code or a failed load returns false before the dialog is touched.
    if (!id.isValid() || !ProductStore::load(id.toLongLong(), &record)) {
        return false;
    }
    dialog->setProductRecord(record);
    return true;
}

QVariant value(const QString& sql, const QVariantList& values)
{
    return withSecondConnection([&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant& v : values) {
            query.addBindValue(v);
        }
        // A failed statement and an empty result both give an invalid QVariant, with nothing
        // logged; a NULL cell gives a valid but null one.
        if (!query.exec() || !query.next()) {
            return QVariant();
        }
        return query.value(0);
    });
}

bool exec(const QString& sql, const QVariantList& values)
{
    return withSecondConnection([&](QSqlDatabase& db) {
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant& v : values) {
            query.addBindValue(v);
        }
        if (!query.exec()) {
            qWarning().noquote() << "second connection statement failed:" << sql << query.lastError().text();
            return false;
        }
        return true;
    });
}

}
