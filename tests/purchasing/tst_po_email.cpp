/*
 * Clicks the e-mail button of the purchase order dialog and examines what it leaves behind: a PDF
 * in the data folder, a message file under the temporary folder and the address handed over for
 * opening. The message is taken apart by a Python script, whose output is turned into plain lines
 * the cases can search. The data folder and old messages are wiped before each case, and the
 * lookups depend on that, since they expect to find only the files of the current click. The
 * database is not reset between cases, so orders and vendor changes add up in the order the cases
 * run.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "CDBManager.h"
#include "ManageVendors.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintOutput.h"
#include "PurchaseFixture.h"
#include "RecordingMainWindow.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <memory>

using PurchaseFixture::poChild;

// "Email Purchase Order": the order as "POrder_<number>_<seconds>.pdf" in the
// data folder, attached to an unsent message for the vendor's address that
// goes to the mail client; a failure is said on the status line.
class TestPoEmail : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;
    // Set once in initTestCase() and shared by the cases that need a saved order with a line.
    qlonglong orderId = -1;
    QString checks; // eml_check.txt, one section per case

    // True means only that the statement ran, even if no vendor has that ID. The address is bound
    // as a value, so line breaks in it reach the table unchanged.
    static bool setEmail(qlonglong vendorId, const QString& email)
    {
        QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
        query.prepare("UPDATE tbl_4 SET EMAIL = ? WHERE ID = ?");
        query.addBindValue(email);
        query.addBindValue(vendorId);
        return query.exec();
    }

    static QString messageFile()
    {
        // The file name is fixed but its folder is not, so the search covers all of the temporary
        // folder. An empty string means that no message was written.
        QDirIterator it(QDir::tempPath(), {"CorvaloComposedEmail.eml"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    static void removeMessages()
    {
        // Each pass searches afresh, because messages of several runs may lie in different
        // folders.
        for (QString file = messageFile(); !file.isEmpty(); file = messageFile()) {
            QFile::remove(file);
        }
    }

    std::unique_ptr<AddEditPurchaseOrder> dialogFor(qlonglong id)
    {
        // A negative id gives a dialog without a record, which is an order not saved yet.
        if (id < 0) {
            return std::make_unique<AddEditPurchaseOrder>(&window, nullptr);
        }
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        return std::make_unique<AddEditPurchaseOrder>(&window, &record);
    }

    // The message read back by Python's e-mail module, as one line per header
    // ("Name: value") and one per part (type, file name, and for the PDF
    // whether its decoded bytes equal `pdf`); appended to eml_check.txt.
    QStringList check(const QString& section, const QString& message, const QString& pdf)
    {
        // The script gets this path as its last argument; the attachment it decodes is read back
        // from there for the comparison below.
        const QString decoded = Artifacts::path(section + ".pdf");
        QProcess python;
        python.start("python3", {QFINDTESTDATA("../eml_check.py"), message, decoded});
        // A script that fails or takes more than 30 seconds gives an empty list, so callers have
        // to look for a line that must be present before they trust one to be absent.
        if (!python.waitForFinished(30000) || python.exitCode() != 0) {
            qWarning() << python.readAllStandardError();
            return {};
        }
        QStringList lines;
        QString part;
        for (const QString& raw : QString::fromUtf8(python.readAllStandardOutput()).split('\n')) {
            if (raw.startsWith("header ")) {
                // header Name: 'value'
                const QString name = raw.mid(7).section(": ", 0, 0);
                QString value = raw.section(": ", 1);
                value = value.mid(1, value.size() - 2);
                lines << name + ": " + value;
            } else if (raw.startsWith("part: ")) {
                // Remembered for the body or attachment lines that follow, which do not name their
                // type themselves.
                part = raw.mid(6);
            } else if (raw.startsWith("body: ")) {
                lines << "part " + part + ": " + raw.mid(6);
            } else if (raw.startsWith("attachment name: ")) {
                QFile a(decoded), b(pdf);
                // A file that cannot be opened counts as different.
                const bool equal = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
                lines << "part " + part + ": " + raw.mid(17) + (equal ? " (equals the file)" : " (differs from the file)");
            }
        }
        checks += "== " + section + "\n" + lines.join('\n') + "\n";
        QFile keep(Artifacts::path("eml_check.txt"));
        // The file is rewritten from the collected text each time, so it is complete up to the
        // last case that got this far.
        if (keep.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            keep.write(checks.toUtf8());
        }
        return lines;
    }

    // The one "POrder_<number>_*.pdf" of the data folder, its seconds within [from, to].
    static QString attachmentOf(const QString& number, qint64 from, qint64 to)
    {
        // An empty number gives the pattern "POrder__*.pdf", which is the name of an order never
        // saved.
        const QStringList pdfs = QDir(PrintOutput::dataFolder()).entryList({"POrder_" + number + "_*.pdf"}, QDir::Files);
        // None and several are both refused, so a missing PDF and a second one each fail the
        // caller.
        if (pdfs.size() != 1) {
            return QString();
        }
        // "POrder_1_1700000000.pdf" has "1700000000.pdf" as its third part, and the text before
        // the dot is the time. An empty number still counts as a part, so the position stays the
        // same.
        const qint64 seconds = pdfs.first().section('_', 2, 2).section('.', 0, 0).toLongLong();
        return seconds >= from && seconds <= to ? PrintOutput::dataFilePath(pdfs.first()) : QString();
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("po_email")));
        MessageSettings::instance()->messageFlags[QStringLiteral("err_msg_15")].show = false;
        QVERIFY(setEmail(7, "acme@example.test"));
        PurchaseFixture::Order order;
        order.vendorId = 7;
        order.disableTax = 1;
        orderId = PurchaseFixture::addOrder(order);
        // The first order must be number 1, because email() expects that number in the file name
        // and the subject.
        QCOMPARE(orderId, 1LL);
        // The line total is net of the 15 % tax: 2 x 11.5 / 1.15 = 20.00.
        QVERIFY(PurchaseFixture::addLine(orderId, "P15", 2, 11.5, 20.0) > 0);
        QCOMPARE(PurchaseFixture::value("SELECT EMAIL FROM tbl_4 WHERE ID = 7").toString(),
                 QString("acme@example.test"));
    }

    void init()
    {
        // Runs before each case and removes the PDFs of the one before, which attachmentOf() would
        // otherwise count.
        QDir(PrintOutput::dataFolder()).removeRecursively();
        removeMessages();
    }

    void cleanupTestCase()
    {
        answerer.writeTranscript();
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // Has to remain the first case: it expects a single order in the table, and later cases add
    // more. Qt Test runs the slots in the order they are declared.
    void email()
    {
        auto dialog = dialogFor(orderId);
        UrlRecorder urls;
        // The progress window is not a question, so the answerer must not act on it.
        answerer.leaveAlone("Progress");
        // The time is taken on both sides of the click, and the seconds in the file name have to
        // lie between the two.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        poChild<QPushButton>(dialog.get(), "pusSendEmail")->click();
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        const QString pdf = attachmentOf("1", before, after);
        QVERIFY(!pdf.isEmpty());
        const QString message = messageFile();
        QVERIFY(!message.isEmpty());
        const QString folder = QFileInfo(message).absolutePath();
        QVERIFY(folder.startsWith(QDir::tempPath() + "/"));
        QProcess stat;
        // Prints the folder's mode in octal; 700 leaves the message readable to its owner only.
        stat.start("stat", {"-c", "%a", folder});
        QVERIFY(stat.waitForFinished(10000));
        QCOMPARE(stat.readAllStandardOutput().trimmed(), QByteArray("700"));
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(message)});
        // Both files are kept before the checks, so they can be looked at when one fails.
        Artifacts::keep(message);
        Artifacts::keep(pdf);

        const QStringList lines = check("order 1", message, pdf);
        const QString name = QFileInfo(pdf).fileName();
        for (const QString& line :
             {QString("To: acme@example.test"), QString("Subject: POrder No. 1"), QString("X-Unsent: 1"),
              "part text/plain: Please find attached the purchase order.\\r\\nATTACHED FILE PATH: " + pdf,
              "part application/pdf: " + name + " (equals the file)"}) {
            const bool found = std::any_of(lines.cbegin(), lines.cend(), [&line](const QString& l) {
                // The text part is compared by its beginning only, since more may follow the path.
                // The other lines must match in full.
                return l == line || (line.startsWith("part text/plain") && l.startsWith(line));
            });
            QVERIFY2(found, qPrintable(line + " missing in\n" + lines.join('\n')));
        }
        QCOMPARE(lines.filter(QRegularExpression("^part application/pdf")).size(), 1);
        QVERIFY(PdfTools::text(pdf).contains("Acme Supplies"));
        // Sending the order must not store another one.
        QCOMPARE(PurchaseFixture::value("SELECT COUNT(*) FROM tbl_14").toInt(), 1);
    }

    // A stored address cannot add headers to the message.
    void headerInjection()
    {
        QVERIFY(setEmail(8, "acme@example.test\r\nBcc: x@example.test"));
        PurchaseFixture::Order order;
        order.vendorId = 8;
        const qlonglong id = PurchaseFixture::addOrder(order);
        auto dialog = dialogFor(id);
        UrlRecorder urls;
        answerer.leaveAlone("Progress");
        poChild<QPushButton>(dialog.get(), "pusSendEmail")->click();
        const QString message = messageFile();
        QVERIFY(!message.isEmpty());
        // The wide range of seconds accepts any present time; this case is about the headers, not
        // the file name.
        const QStringList lines = check("header injection", message, attachmentOf(QString::number(id), 0, 1LL << 40));
        // The line break is gone and the rest stays part of the recipient's value. Finding this
        // line also proves that the message was read, without which the next check would pass on
        // an empty list.
        QVERIFY2(lines.contains("To: acme@example.testBcc: x@example.test"), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter(QRegularExpression("^Bcc:")).isEmpty());
    }

    // An order never saved: no number in the file name or the subject, and
    // the vendor "NONE" without an address gives an empty recipient.
    void unsavedOrder()
    {
        auto dialog = dialogFor(-1);
        UrlRecorder urls;
        answerer.leaveAlone("Progress");
        poChild<QPushButton>(dialog.get(), "pusSendEmail")->click();
        const QString pdf = attachmentOf(QString(), 0, 1LL << 40);
        QVERIFY(QFileInfo(pdf).fileName().startsWith("POrder__"));
        const QStringList lines = check("unsaved order", messageFile(), pdf);
        // Both values are empty, so the lines end right after the space.
        QVERIFY2(lines.contains("Subject: POrder No. ") && lines.contains("To: "), qPrintable(lines.join('\n')));
        // Sending the order must not save it, so it still has no number.
        QVERIFY(dialog->orderId.isEmpty());
    }

    // Without a data folder no PDF can be written: the output warns, the
    // status line says so, and no message is composed.
    void noDataFolder()
    {
        auto dialog = dialogFor(orderId);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // A plain file takes the place of the data folder's parent, so no folder can be created
        // below it.
        const QString blocker = TestEnvironment::root() + "/not-a-folder";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
        UrlRecorder urls;
        answerer.leaveAlone("Progress");
        answerer.answerMessageBox(QMessageBox::Ok);
        poChild<QPushButton>(dialog.get(), "pusSendEmail")->click();
        // Kept in a variable and checked only after the environment is restored; a QVERIFY here
        // could return early and leave the later cases without a data folder.
        const bool answered = answerer.waitUntilDone();
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(answered);
        QCOMPARE(poChild<QLabel>(dialog.get(), "labelStatus")->text(),
                 QString("The e-mail message could not be created."));
        QVERIFY(messageFile().isEmpty());
        QVERIFY(urls.urls().isEmpty());
    }

    // The order's own vendor corrected inside "Vendors..." is the one its
    // print and its e-mail use.
    void vendorCorrected()
    {
        QVERIFY(setEmail(8, "old@acme.test"));
        PurchaseFixture::Order order;
        order.vendorId = 8;
        const qlonglong id = PurchaseFixture::addOrder(order);
        auto dialog = dialogFor(id);
        answerer.answerWith([](QWidget* modal) {
            auto* picker = qobject_cast<ManageVendors*>(modal);
            QVERIFY(picker);
            auto* view = poChild<QTableView>(picker, "tableView");
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                // The row is found by the vendor ID in the first column, so the order in which the
                // vendors are listed does not matter.
                if (view->model()->index(r, 0).data().toLongLong() == 8) {
                    view->setCurrentIndex(view->model()->index(r, 1));
                }
            }
            // Shows that vendor 8 was loaded into the fields before they are overwritten;
            // otherwise the update could change another vendor.
            QCOMPARE(poChild<QLineEdit>(picker, "lineEditEmail")->text(), QStringLiteral("old@acme.test"));
            poChild<QLineEdit>(picker, "lineEdit")->setText(QStringLiteral("Acme South Ltd"));
            poChild<QTextEdit>(picker, "textEditAddress")->setPlainText(QStringLiteral("9 Harbour Road"));
            poChild<QLineEdit>(picker, "lineEditEmail")->setText(QStringLiteral("south@acme.test"));
            poChild<QPushButton>(picker, "pushButtonUpdate")->click();
            // The window is closed without choosing a vendor, so the update alone has to reach the
            // order's dialog.
            picker->close();
        });
        poChild<QPushButton>(dialog.get(), "pushSearchVendor")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(PurchaseFixture::rows("SELECT NAME, EMAIL FROM tbl_4 WHERE ID = 8"),
                 QStringList{"Acme South Ltd|south@acme.test"});
        // The open dialog has to show the new name without being built again; the print and the
        // e-mail below come from this same dialog.
        QCOMPARE(poChild<QLineEdit>(dialog.get(), "lineEditVendorName")->text(), QStringLiteral("Acme South Ltd"));

        UrlRecorder urls;
        answerer.leaveAlone("Progress");
        QFile::remove(PrintOutput::dataFilePath("pdf_print.pdf"));
        poChild<QPushButton>(dialog.get(), "pushPrintToPDF")->click();
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(PrintOutput::dataFilePath("pdf_print.pdf"))});
        const QString print = PdfTools::text(Artifacts::keep(PrintOutput::dataFilePath("pdf_print.pdf"), "corrected.pdf"));
        QVERIFY2(print.contains("Acme South Ltd") && print.contains("9 Harbour Road"), qPrintable(print));

        poChild<QPushButton>(dialog.get(), "pusSendEmail")->click();
        // Looked up by the order's number, so "pdf_print.pdf" in the same folder does not count as
        // a second match.
        const QString pdf = attachmentOf(QString::number(id), 0, 1LL << 40);
        const QStringList lines = check("vendor corrected", messageFile(), pdf);
        QVERIFY2(lines.contains("To: south@acme.test"), qPrintable(lines.join('\n')));
        QVERIFY(PdfTools::text(pdf).contains("Acme South Ltd"));
        // The vendor's data changed, but the order must still refer to the same vendor.
        QCOMPARE(PurchaseFixture::value("SELECT VENDOR_ID FROM tbl_14 WHERE ID = ?", {id}).toLongLong(), 8LL);
    }
};

CORVALO_TEST_MAIN(TestPoEmail)
#include "tst_po_email.moc"
