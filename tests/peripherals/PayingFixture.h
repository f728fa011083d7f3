#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <QStringList>
#include <QVariantList>

class CPOS;
class MainWindow;
class ModalAnswerer;
class PayDialog;
class QLineEdit;
class UrlRecorder;

// The sales screen with a sale to pay, and the payment dialog it opens with F5.
class PayingFixture
{
public:
    // Single-user files in the test's artifacts folder, or schemas on the test
    // server; with stock "HUNDRED" (100.00), "FORTYFIVE" (45.00) and "TWOHUNDRED" (200.00).
    static bool makeDatabases(bool onServer, const QString& schemaPrefix = QString());
    static void dropDatabases();
    // Start of a test case: `mainWindow` as the application's main window and
    // the databases made as above.
    // Prints land in PDF files that would be opened: a URL recorder takes them for the whole run.
    static bool setUp(MainWindow* mainWindow, bool onServer = false, const QString& schemaPrefix = QString());
    static UrlRecorder* urls();

    // A sale of these codes on the screen.
    static void ringUp(CPOS* screen, const QStringList& codes);

    // F5 on the screen; while the dialog is open `drive` works it, then it is closed.
    // False when no payment dialog came.
    static bool pay(CPOS* screen, ModalAnswerer* answerer, const std::function<void(PayDialog*)>& drive);

    static QLineEdit* field(PayDialog* dialog, const QString& name);
    static void type(QLineEdit* edit, const QString& text);
    static QString status(PayDialog* dialog);
    // Every text the status line shows while `step` runs, until its status has its colour.
    static QStringList statusesDuring(PayDialog* dialog, const std::function<void()>& step);
    static void click(PayDialog* dialog, const QString& button);

    static QVariantList saleRow(const QString& id, const QString& columns);
    // The line "key=value" of the settings file as stored on disk; empty when absent.
    static QString settingsFileLine(const QString& key);
    // Makes the next updates of tbl_21 fail (or work again).
    static bool failSaleUpdates(bool fail);

private:
    static bool onServer;
    static QString inventorySchema;
    static QString salesSchema;
};
