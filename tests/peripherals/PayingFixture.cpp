/*
 * Prepares stocked databases and drives a payment from the sales screen as a user would, with
 * clicks and key presses. A test first calls setUp, then ringUp, then pay, whose callback works
 * the open dialog through the field, type, click and status helpers. Afterwards saleRow and
 * settingsFileLine read back what was stored. The chosen server mode and the schema names are
 * static, so one set of databases is in use at a time and dropDatabases knows what to remove.
 */
#include "PayingFixture.h"

#include "Artifacts.h"
#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "ModalAnswerer.h"
#include "MysqlTestServer.h"
#include "PayDialog.h"
#include "PosFixture.h"
#include "UrlRecorder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <QVariant>
#include <QLatin1Char>
#include <QList>
#include <QObject>
#include <QPair>

bool PayingFixture::onServer = false;
QString PayingFixture::inventorySchema;
QString PayingFixture::salesSchema;

bool PayingFixture::makeDatabases(bool server, const QString& schemaPrefix)
{
    // Remembered for dropDatabases, which has to know later whether there are schemas to drop.
    onServer = server;
    PosFixture::resetSettings();
    bool made = false;
    if (onServer) {
        inventorySchema = MysqlTestServer::uniqueSchemaName(schemaPrefix + QStringLiteral("_inv"));
        salesSchema = MysqlTestServer::uniqueSchemaName(schemaPrefix + QStringLiteral("_sales"));
        made = PosFixture::createMysqlDatabases(inventorySchema, salesSchema);
    } else {
        // The files are kept in the artifacts folder: a run starts with it empty.
        QDir(Artifacts::artifactsDir()).removeRecursively();
        made = PosFixture::createSqliteDatabases(Artifacts::artifactsDir());
    }
    if (!made) {
        return false;
    }
    PosFixture::Stock stock;
    // A large quantity, so that repeated sales in one run do not use up the stock.
    stock.quantity = 100000;
    stock.purchasePrice = 10.0;
    const QList<QPair<QString, double>> items = {
        {QStringLiteral("HUNDRED"), 100.0}, {QStringLiteral("FORTYFIVE"), 45.0}, {QStringLiteral("TWOHUNDRED"), 200.0}};
    for (const auto& item : items) {
        stock.code = item.first;
        stock.name = item.first.toLower();
        stock.price = item.second;
        // An id of zero or less means the item was not added, and one missing item fails the whole
        // set-up.
        if (PosFixture::addStock(stock) <= 0) {
            return false;
        }
    }
    return true;
}

UrlRecorder* PayingFixture::urls()
{
    // Made at the first call and shared by later ones. The application object owns it, so it must
    // exist before that call.
    static UrlRecorder* recorder = new UrlRecorder(qApp);
    return recorder;
}

bool PayingFixture::setUp(MainWindow* mainWindow, bool server, const QString& schemaPrefix)
{
    CAppContext::instance()->mainWindow = mainWindow;
    urls();
    return makeDatabases(server, schemaPrefix);
}

void PayingFixture::dropDatabases()
{
    // Connections are closed before the schemas they use are dropped. Database files stay in place
    // until makeDatabases next clears the folder.
    PosFixture::closeDatabases();
    if (onServer && !salesSchema.isEmpty()) {
        MysqlTestServer::dropSchemas({inventorySchema, salesSchema});
    }
}

void PayingFixture::ringUp(CPOS* screen, const QStringList& codes)
{
    for (const QString& code : codes) {
        PosFixture::scan(screen, code);
    }
}

bool PayingFixture::pay(CPOS* screen, ModalAnswerer* answerer, const std::function<void(PayDialog*)>& drive)
{
    bool came = false;
    // The answer is registered before the click, because a modal dialog can hold up the click
    // until it is closed. Another kind of modal window is closed too, but leaves the result false.
    answerer->answerWith([&came, drive](QWidget* modal) {
        auto* dialog = qobject_cast<PayDialog*>(modal);
        came = dialog != nullptr;
        if (dialog) {
            drive(dialog);
        }
        modal->close();
    });
    screen->findChild<QPushButton*>(QStringLiteral("pushButtonPAID"))->click();
    // The callback writes to the local flag by reference, so it has to be done before this method
    // returns.
    answerer->waitUntilDone();
    return came;
}

QLineEdit* PayingFixture::field(PayDialog* dialog, const QString& name)
{
    return dialog->findChild<QLineEdit*>(name);
}

void PayingFixture::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // The old text is removed by a key press too, so the edit sees the same events as from a user;
    // an empty text just clears it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QString PayingFixture::status(PayDialog* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("labelStatus"))->text();
}

QStringList PayingFixture::statusesDuring(PayDialog* dialog, const std::function<void()>& step)
{
    QStringList texts;
    auto note = [&texts, dialog] {
        const QString text = status(dialog);
        // Repeats in a row are kept once: "A", "A", "B" gives "A", "B", while a text that comes
        // back later is listed again.
        if (texts.isEmpty() || texts.last() != text) {
            texts << text;
        }
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, note);
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("labelStatus"));
    const QString before = label->text();
    // The timer ticks only while events are processed, so texts are sampled every 5 ms during the
    // step's own waits and the wait below.
    watch.start(5);
    step();
    // The step's status has settled once a new text shows in its colour: the
    // status line turns it from grey on its own timer.
    if (!QTest::qWaitFor(
            [label, before] {
                return label->text() != before && label->styleSheet() != QLatin1String("QLabel { color: gray; }");
            },
            5000)) {
        qWarning("the status line showed no new status");
    }
    // Catches a last text that appeared after the latest tick. After a time-out the texts seen so
    // far are still returned, with a warning.
    note();
    return texts;
}

void PayingFixture::click(PayDialog* dialog, const QString& button)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
}

QVariantList PayingFixture::saleRow(const QString& id, const QString& columns)
{
    // The column list becomes part of the SQL text, while the id is bound as a number; a text that
    // is no number becomes 0.
    const QList<QVariantList> rows =
        PosFixture::salesRows(QStringLiteral("SELECT %1 FROM tbl_21 WHERE ID = ?").arg(columns), {id.toLongLong()});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

QString PayingFixture::settingsFileLine(const QString& key)
{
    const QString text = QString::fromUtf8(PosFixture::settingsFileText());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The equals sign is part of the match, so the key "price" does not find a line
        // "price_list=2".
        if (line.startsWith(key + QLatin1Char('='))) {
            return line;
        }
    }
    return QString();
}

bool PayingFixture::failSaleUpdates(bool fail)
{
    return PosFixture::failSaleUpdates(fail);
}
