#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <list>
#include <memory>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVariantMap>

class CPOS;
class QSettings;
class QSqlDatabase;
class QWidget;
class RecordingMainWindow;

// Databases, fixture rows, settings and a few drivers for the sales-screen
// tests. Rows go in through the program's own database manager.
class PosFixture
{
public:
    struct Stock
    {
        QString code;
        QString name;
        int itemsPerUnit = 1;
        double price = 0.0;
        double wholesalePrice = 0.0;
        double purchasePrice = 0.0;
        qint64 quantity = 0;
        qint64 subItems = 0;
        double taxRate = 0.0;
        double discount = 0.0;
        bool service = false;
        QString unitName;
        QString subUnitName;
        // Product details: category (made when missing), sub-category and
        // attribute values (empty: the lists' empty rows), picture and text.
        QString category = QStringLiteral("General");
        QString subCategory = QString();
        QString attribute1 = QString();
        QString attribute2 = QString();
        QString attribute3 = QString();
        QString imageFile = QString();
        QString description = QString();
        // Stock row details; an empty expiry date is stored as NULL.
        QString batchNumber = QStringLiteral("B1");
        QString expiryDate = QString();
        QString storageLocation = QString();
        bool showOnPos = true;
    };
    // A stock row of the usual kind (purchase price half the price, wholesale 90 %).
    static Stock stock(const QString& code, const QString& name, int itemsPerUnit, double price, qint64 quantity,
                       qint64 subItems = 0, double taxRate = 0.0);

    // Single-user mode: a new inventory and sales database in `folder`, made
    // by the database manager and active; sales are numbered from firstNumber.
    static bool createSqliteDatabases(const QString& folder, const QString& firstNumber = QStringLiteral("1"));
    // Network mode against the test server: schemas made by the database
    // manager (dropped first when they exist) and active.
    static bool createMysqlDatabases(const QString& inventorySchema, const QString& salesSchema,
                                     const QString& firstNumber = QStringLiteral("1"));
    // Either of the above for a test run on both back ends: SQLite files in
    // the test folder's "data", or schemas named from `prefix` ("_inv",
    // "_sales") with network mode set; the server is required by the caller.
    static bool createDatabases(bool onServer, const QString& prefix, QString* inventorySchema,
                                QString* salesSchema);
    // Closes both databases so their files may be copied.
    static void closeDatabases();
    // Copies both SQLite files into the test's artifacts folder.
    static void keepSqliteFiles();
    static QString inventoryPath();
    static QString salesPath();

    // A clean context for each case: empty settings, an administrator,
    // English numbers, no settings dialog registered, and `mainWindow` (its
    // calls cleared) as the main window.
    static void resetContext(RecordingMainWindow* mainWindow = nullptr);

    static QSettings* settings();
    // The settings file as written so far.
    static QByteArray settingsFileText();
    // Settings the screen reads at construction; tips switched off.
    static void resetSettings();
    static void setSetting(const QString& key, const QVariant& value);

    // The logged-in user: the administrator, or a role with these modules.
    static void loginAdministrator();
    static void loginWithModules(const std::list<int>& modules);

    // A product with its one stock row; returns the stock row's ID.
    static qlonglong addStock(const Stock& stock);
    // The same, for the product `productCode` (made when it does not exist),
    // so one product may have several stock rows.
    static qlonglong addStock(const Stock& stock, const QString& productCode);
    // A tbl_7 customer with this ID; false when it could not be written.
    static bool addCustomer(qlonglong id, const QString& name, double discount, const QString& email = QString(),
                            const QString& address = QString(), const QString& contact = QString());
    // A saved, unpaid sale of that mode without lines, as another terminal
    // writes it; its ID, or -1.
    static qlonglong addSaleRow(bool invoiceMode);
    // A held sale: a tbl_23 row for sale `saleId`.
    static bool addPendingRow(qlonglong saleId, int buttonIndex, const QString& name);
    // Makes the next updates of tbl_21 (a sale's save) or of tbl_10 (a stock
    // change) fail with a trigger, or work again; on either back end.
    static bool failSaleUpdates(bool fail);
    static bool failStockUpdates(bool fail);

    // A statement on the sales database through a connection of its own, as
    // another terminal runs it, foreign keys off; true when it changed a row.
    static bool salesElsewhere(const QString& sql, const QVariantList& values = {});

    // Rows of a query on the inventory or the sales database.
    static QList<QVariantList> inventoryRows(const QString& sql, const QVariantList& values = {});
    static QList<QVariantList> salesRows(const QString& sql, const QVariantList& values = {});
    static QVariant salesValue(const QString& sql, const QVariantList& values = {});
    static QVariant inventoryValue(const QString& sql, const QVariantList& values = {});
    // Sub-units in stock of a code (QUANTITY * ipu + SUB_ITEMS) and the raw pair.
    static QPair<qint64, qint64> stockOf(const QString& code);
    static qint64 lineCount();

    // A new screen (tips off) with these settings, for the administrator or a
    // cashier with `modules`.
    static std::unique_ptr<CPOS> makeScreen(const QVariantMap& settings = {}, const QList<int>& modules = {});
    // Shows the widget and waits until it is the active window.
    static bool showActive(QWidget* widget);
    // Waits until the screen's start-up timers have run: its layout pass,
    // due after its last resize and so after the focus timer of its
    // construction, hides the unit cost box (off by default).
    static bool settled(CPOS* screen);

    // Drivers of the screen.
    static QWidget* child(CPOS* screen, const QString& objectName);
    // Line edits, labels and text boxes.
    static QString text(CPOS* screen, const QString& objectName);
    static void setText(CPOS* screen, const QString& objectName, const QString& text);
    // Types the code into the scanner line and presses Enter.
    static void scan(CPOS* screen, const QString& code);
    // Presses Pay Later and accepts the held sale's name as offered; false
    // when the name prompt did not come or was not answered.
    static bool holdAcceptingName(CPOS* screen);
    static QString statusText(CPOS* screen);
};
