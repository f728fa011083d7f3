/*
 * Builds purchase orders in the test database, prints them through the real dialog and checks what
 * comes out. Most cases follow one path: an order is stored, the settings are reset and written,
 * the dialog is built from the stored record, and its PDF is read back as text, images or a page
 * count. The order of those steps matters, because the dialog sees only what was stored before it
 * was built. The template check works on the XML alone, and the last case clicks the dialog's
 * buttons, with one shared answerer dealing with the modal windows they open.
 */
#include "AddEditPurchaseOrder.h"
#include "Artifacts.h"
#include "MessageSettings.h"
#include "ModalAnswerer.h"
#include "PdfTools.h"
#include "PosFixture.h"
#include "PrintOutput.h"
#include "PurchaseFixture.h"
#include "PurchaseOrderDocument.h"
#include "RecordingMainWindow.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

using PurchaseFixture::poChild;

// The printed purchase order: the two templates, the fields the dialog
// fills, the logo, and the outputs (PDF, report printer, preview).
class TestPoDocuments : public QObject
{
    Q_OBJECT

    ModalAnswerer answerer;
    RecordingMainWindow window;

    // An order of vendor 7 ("Acme Supplies") with one line per (code, quantity, unit price).
    struct Line
    {
        QString code;
        qlonglong quantity;
        // As entered on the order, so it includes the tax when the order is taxed.
        double unitPrice;
    };
    // Despite its name, a `disableTax` of 1 makes a taxed order here and 0 an untaxed one. An
    // empty list stores an order without lines.
    static qlonglong order(int disableTax, const QList<Line>& lines)
    {
        PurchaseFixture::Order o;
        o.vendorId = 7;
        o.disableTax = disableTax;
        const qlonglong id = PurchaseFixture::addOrder(o);
        for (const Line& line : lines) {
            const double rate = disableTax == 1 ? 0.15 : 0.0;
            // The stored line total is net of tax: 2 at 11.5 with tax give 23 / 1.15 = 20.00,
            // while 2 at 3.0 without tax give 6.00.
            PurchaseFixture::addLine(id, line.code, line.quantity, line.unitPrice,
                                     line.quantity * line.unitPrice / (1.0 + rate));
        }
        return id;
    }

    // The order's dialog, built after `settings` are stored (it reads them once).
    std::unique_ptr<AddEditPurchaseOrder> dialogFor(qlonglong id, const QVariantMap& settings = {})
    {
        // The reset comes first so that a setting of an earlier row cannot reach this one; a row
        // then names only what differs from the defaults.
        PosFixture::resetSettings();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            PosFixture::setSetting(it.key(), it.value());
        }
        // The dialog outlives this local record, so the pointer given to it is good only until
        // this function returns.
        QSqlRecord record = PurchaseFixture::orderRecord(id);
        auto dialog = std::make_unique<AddEditPurchaseOrder>(&window, &record);
        dialog->updateTotals();
        return dialog;
    }

    // "Save as PDF" under a name of our own, kept among the artifacts.
    static QString pdfOf(AddEditPurchaseOrder& dialog, const QString& name)
    {
        // The dialog gets a copy, because `name` has to stay as it is to find the written file in
        // the data folder below.
        QString fileName = name;
        dialog.PrintToPDF(fileName, false);
        // The returned path is the one the cases read. Each data row passes a name of its own, so
        // the kept PDFs do not replace one another.
        return Artifacts::keep(PrintOutput::dataFilePath(name), name);
    }

    // The names in square brackets in a band's field values, in document order and with duplicates
    // kept. Text outside the brackets is ignored, and a field with two bracketed names adds two
    // entries.
    static QStringList parameters(const QDomElement& band)
    {
        QStringList list;
        // The group stops at the first closing bracket, so "[tax] [total]" gives "tax" and "total"
        // rather than one long match.
        static const QRegularExpression parameter("\\[([^\\]]*)\\]");
        for (QDomElement f = band.firstChildElement("TContainerField"); !f.isNull();
             f = f.nextSiblingElement("TContainerField")) {
            for (auto it = parameter.globalMatch(f.attribute("value")); it.hasNext();) {
                list << it.next().captured(1);
            }
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        PurchaseFixture::clearArtifacts();
        QVERIFY(PurchaseFixture::setUp(&window, QStringLiteral("po_documents")));
        // The dialog's start-up tip would wait for an answer in every case.
        MessageSettings::instance()->messageFlags[QStringLiteral("err_msg_15")].show = false;
    }

    void cleanupTestCase()
    {
        // The transcript and the inventory are kept before the check, since a failing QVERIFY2
        // returns at once and they are needed most then.
        answerer.writeTranscript();
        PurchaseFixture::keepInventory();
        // Trouble met while answering a dialog is collected in the answerer and would not fail the
        // run without this check.
        QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    }

    // The templates ask for exactly the names the dialog answers, band by band.
    void templates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("tax");
        // The first argument is the tax setting, the second the order's own choice; the taxed
        // template needs both.
        QTest::newRow("with tax") << PurchaseOrderDocument::templatePath(true, 1) << true;
        QTest::newRow("without tax") << PurchaseOrderDocument::templatePath(true, 0) << false;
    }

    void templates()
    {
        QFETCH(QString, path);
        QFETCH(bool, tax);
        QCOMPARE(path, tax ? QString(":/xml/reports/purchase_order.xml") : QString(":/xml/reports/purchase_order_no_tax.xml"));
        // The remaining combination: with the setting off, an order that chose tax still gets the
        // template without it.
        QCOMPARE(PurchaseOrderDocument::templatePath(false, 1), QString(":/xml/reports/purchase_order_no_tax.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&file));
        const QDomElement report = document.documentElement().firstChildElement("Report");
        QStringList page;
        for (const char* key : {"pageWidth", "pageHeight", "marginsLeft", "marginsRight", "marginsTop", "marginsBottom",
                                "orientation"}) {
            page << report.attribute(key);
        }
        // The attributes are compared as text, so "840.0" would fail as much as a missing
        // attribute, which reads as an empty string.
        QCOMPARE(page, (QStringList{"840", "1188", "80", "80", "40", "200", "0"}));

        // Headings and values come in pairs: four pairs with tax, and only the total and the notes
        // without it.
        const QStringList summary = tax ? QStringList{"Sub_Total_H", "sub_total", "Tax_Name", "tax", "Total_H", "total",
                                                      "Notes_H", "notes"}
                                        : QStringList{"Total_H", "total", "Notes_H", "notes"};
        // Order counts twice: the bands must follow each other like this, and so must the names
        // inside a band. They are compared letter by letter, "Qunatity" included, so a name must
        // change here, in both templates and in the dialog together.
        const QList<QPair<QString, QStringList>> bands{
            {"ReportTitle",
             {"image", "po_title", "company_name", "company_address", "company_contact", "add_line_1", "add_line_2",
              "Sent_D_H", "date", "Vendor", "Ship_To", "vendor_name", "ship_name", "vendor_address", "ship_address",
              "vendor_contact", "ship_contact", "empty", "report_message"}},
            {"MasterHeader",
             {"Delivery_D_H", "deliver_date", "Ship_Via_H", "ship_via", "PO_Number", "porder", "Qunatity",
              "Product_Code", "Name_H", "Unit_Price_H", "Line_Total"}},
            {"MasterData", {"Qty", "Code", "Name", "UnitPrice", "LineTotal"}},
            {"ReportSummary", summary}};
        // Widths of the two heading rows. Both add up to 675 (110 + 115 in the first row span the
        // 225 of the second), which fits the 680 left between the side margins of the 840 wide
        // page.
        const QList<QList<int>> headerWidths{{100, 150, 110, 115, 100, 100}, {100, 150, 225, 100, 100}};
        QDomElement band = report.firstChildElement("ReportBand");
        for (const auto& expected : bands) {
            QVERIFY(!band.isNull());
            QCOMPARE(band.attribute("type"), expected.first);
            QCOMPARE(parameters(band), expected.second);
            // Index 0 collects the fields at the top of the band, index 1 those of the row below.
            // Both start empty for each band.
            QList<QList<int>> widths{{}, {}};
            for (QDomElement f = band.firstChildElement("TContainerField"); !f.isNull();
                 f = f.nextSiblingElement("TContainerField")) {
                const QString value = f.attribute("value");
                QCOMPARE(f.attribute("fontFamily"), QString("MS Shell Dlg 2"));
                QCOMPARE(f.attribute("borderWidth"), QString("1px"));
                QCOMPARE(f.attribute("type"), QString(value == "[image]" ? "labelImage" : "label"));
                if (value == "[image]") {
                    // The four attributes are joined into one string: left 0, top 0, width -1,
                    // height -1 give "00-1-1". The template thus fixes no real size for the logo;
                    // logo() checks the drawn one.
                    QCOMPARE(f.attribute("left") + f.attribute("top") + f.attribute("width") + f.attribute("height"),
                             QString("00-1-1"));
                }
                // The top border alone decides whether a field counts as framed: it must be opaque
                // black.
                const bool framed = f.attribute("borderTop") == "rgba(0,0,0,255)";
                const int size = f.attribute("fontSize").toInt();
                if (expected.first == "MasterHeader") {
                    QVERIFY2(framed && size == 8 && f.attribute("fontBold") == "1"
                                 && f.attribute("aligmentH") == "hCenter",
                             qPrintable(value));
                    // A field with a `top` other than 0 belongs to the second heading row, the one
                    // directly above the order lines.
                    widths[f.attribute("top").toInt() == 0 ? 0 : 1] << f.attribute("width").toInt();
                } else if (expected.first == "MasterData") {
                    QVERIFY2(framed && size == 7 && f.attribute("aligmentH") == "hCenter", qPrintable(value));
                    // The line band has a single row. It is stored at index 1 so that it can be
                    // compared with the second heading row.
                    widths[1] << f.attribute("width").toInt();
                } else if (value == "[po_title]") {
                    QVERIFY(size == 30 && f.attribute("fontBold") == "1");
                } else if (value == "[company_name]") {
                    QVERIFY(size == 10 && f.attribute("fontBold") == "1");
                } else if (expected.first == "ReportSummary") {
                    // In the summary the totals are framed and the notes are not, neither heading
                    // nor text.
                    QCOMPARE(framed, !value.startsWith("[Notes_H") && value != "[notes]");
                }
            }
            if (expected.first == "MasterHeader") {
                QCOMPARE(widths, headerWidths);
            } else if (expected.first == "MasterData") {
                // Equal widths keep each value under its own column heading.
                QCOMPARE(widths.at(1), headerWidths.at(1));
            }
            band = band.nextSiblingElement("ReportBand");
        }
        // No band may follow the four expected ones.
        QVERIFY(band.isNull());
    }

    // The template follows the tax setting and the order's tax choice; with
    // tax the unit prices print without it and the summary has three rows.
    void taxAndNoTax_data()
    {
        QTest::addColumn<bool>("taxSetting");
        QTest::addColumn<int>("taxChoice");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("keepAs");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // Text that has to appear in all three rows. order() sets only the vendor, the tax choice
        // and the lines, so a changed default for the date, the shipping or the notes shows up
        // here.
        const QStringList always{"PURCHASE ORDER", "P.Order Nr.", "Vendor Details", "Acme Supplies", "North Road 1",
                                 "Shipping Address", "Main Street", "Quantity", "Product Code", "Unit Price",
                                 "Line Total", "Delivery Date", "2024-03-10", "Ship Via", "Truck", "Notes",
                                 "fixture order", "Fifteen"};
        // The entered 11.50 includes 15 % tax: 11.5 / 1.15 = 10.00 each, 20.00 for two, 3.00 tax
        // and 23.00 in total. The entered price itself must not be printed.
        QTest::newRow("tax on") << true << 1 << 11.5 << "order_tax.pdf"
                                << always + QStringList{"10.00", "20.00", "Sub Total", "Sales Tax", "$ 20.00",
                                                        "$ 3.00", "$ 23.00"}
                                << QStringList{"11.50"};
        QTest::newRow("tax off") << true << 0 << 10.0 << "order_no_tax.pdf"
                                 << always + QStringList{"10.00", "$ 20.00"} << QStringList{"Sub Total", "Sales Tax"};
        // The order still has its tax choice, so its unit price prints as 10.00 and not 11.50, but
        // the template has no row for the subtotal.
        QTest::newRow("tax setting off") << false << 1 << 11.5 << "order_tax_setting_off.pdf"
                                         << always + QStringList{"10.00"} << QStringList{"Sub Total"};
    }

    void taxAndNoTax()
    {
        QFETCH(bool, taxSetting);
        QFETCH(int, taxChoice);
        QFETCH(double, unitPrice);
        QFETCH(QString, keepAs);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        const qlonglong id = order(taxChoice, {{"P15", 2, unitPrice}});
        auto dialog = dialogFor(id, {{"enable_tax", taxSetting}});
        const QString text = PdfTools::text(pdfOf(*dialog, keepAs));
        // The order number is matched with its heading and up to a word boundary, so that order 1
        // is not found in "12" or in some other number on the page.
        QVERIFY2(text.contains(QRegularExpression(QString("P.Order Nr.\\s+%1\\b").arg(id))), qPrintable(text));
        for (const QString& word : shown) {
            QVERIFY2(text.contains(word), qPrintable(word + " missing in\n" + text));
        }
        for (const QString& word : absent) {
            QVERIFY2(!text.contains(word), qPrintable(word + " printed in\n" + text));
        }
    }

    // Fields that depend on a line or a setting.
    void fieldCases_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // The unit name is joined to the quantity without a space: 2 of "KG" print as "2Kg".
        QTest::newRow("unit name printed") << QVariantMap{} << "KG" << QStringList{"2Kg", "Flour"} << QStringList{};
        QTest::newRow("unit name not printed") << QVariantMap{} << "P15" << QStringList{"Fifteen"}
                                               << QStringList{"2Kg"};
        // Switching the company information off removes the name and the telephone but leaves the
        // additional line.
        QTest::newRow("company info off")
            << QVariantMap{{"printCompanyInfoLarge", 0}, {"additional_line_1", "Open Mondays"}} << "P15"
            << QStringList{"Open Mondays"} << QStringList{"My Company", "Ph: 111-222-333"};
        QTest::newRow("company info on") << QVariantMap{{"additional_line_2", "Closed Sundays"}} << "P15"
                                         << QStringList{"My Company", "Ph: 111-222-333", "Closed Sundays"}
                                         << QStringList{};
        // An empty code stands for an order without lines. The headings, the notes and a zero
        // total still have to print.
        QTest::newRow("no lines") << QVariantMap{} << QString()
                                  << QStringList{"PURCHASE ORDER", "Acme Supplies", "Quantity", "Total", "$ 0.00",
                                                 "Notes"}
                                  << QStringList{"Fifteen"};
    }

    void fieldCases()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        const qlonglong id = order(0, code.isEmpty() ? QList<Line>{} : QList<Line>{{code, 2, 3.0}});
        auto dialog = dialogFor(id, settings);
        // The row's tag becomes part of the file name with its spaces replaced, as in
        // "fields_no_lines.pdf".
        const QString file = pdfOf(*dialog, QString("fields_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        const QString text = PdfTools::text(file);
        QCOMPARE(PdfTools::pageCount(file), 1);
        for (const QString& word : shown) {
            QVERIFY2(text.contains(word), qPrintable(word + " missing in\n" + text));
        }
        for (const QString& word : absent) {
            QVERIFY2(!text.contains(word), qPrintable(word + " printed in\n" + text));
        }
    }

    // A page full of lines: the summary with the notes moves whole to the
    // next page, and a longer order repeats the column headings there.
    void longOrder_data()
    {
        QTest::addColumn<int>("lines");
        // All 27 lines stay on the first page and leave no room for the summary.
        QTest::newRow("first page full") << 27;
        QTest::newRow("lines on two pages") << 40;
    }

    void longOrder()
    {
        QFETCH(int, lines);
        QList<Line> list;
        for (int i = 0; i < lines; ++i) {
            // Each line adds 2.00, so the expected total is twice the number of lines: 54.00 for
            // 27 and 80.00 for 40.
            list << Line{"P15", 1, 2.0};
        }
        const qlonglong id = order(0, list);
        auto dialog = dialogFor(id);
        const QString file = pdfOf(*dialog, QString("long_%1.pdf").arg(lines));
        QCOMPARE(PdfTools::pageCount(file), 2);
        const QString first = PdfTools::text(file, 1, 1);
        const QString second = PdfTools::text(file, 2, 2);
        // Counted over both pages, so a line lost or printed twice at the page break is noticed.
        QCOMPARE(first.count("Fifteen") + second.count("Fifteen"), lines);
        // The lines print their amounts without a currency sign, so "$ " on the first page would
        // mean that part of the summary stayed behind.
        QVERIFY2(!first.contains("fixture order") && !first.contains("$ "), qPrintable(first));
        QVERIFY2(second.contains("Notes") && second.contains("fixture order"), qPrintable(second));
        QVERIFY2(second.contains(QString("$ %1.00").arg(2 * lines)), qPrintable(second));
        // With 27 lines the second page holds only the summary and must not repeat the headings;
        // with 40 it carries lines and must.
        QCOMPARE(second.contains("Product Code"), lines > 27);
    }

    // The logo is 6 pixels wide per unit of its size; a size of 0, a logo
    // that does not load or the logo switched off draws nothing (and nothing
    // divides by zero).
    void logo_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QStringList>("images");
        // 120 pixels are 6 times 20, so the default acts as a size of 20. Size 10 halves both
        // sides to 60x40, which keeps the proportions.
        QTest::newRow("default") << QVariantMap{} << QStringList{"120x80"};
        QTest::newRow("size 10") << QVariantMap{{"logoSizeLarge", 10}} << QStringList{"60x40"};
        QTest::newRow("size 0") << QVariantMap{{"logoSizeLarge", 0}} << QStringList{};
        QTest::newRow("size below 0") << QVariantMap{{"logoSizeLarge", -5}} << QStringList{};
        QTest::newRow("no such file") << QVariantMap{{"REPORT_COMPANY_LOGO", "/nonexistent/logo.png"}}
                                      << QStringList{};
        QTest::newRow("logo off") << QVariantMap{{"printCompanyLogoLarge", 0}} << QStringList{};
    }

    void logo()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QStringList, images);
        const qlonglong id = order(1, {{"P15", 2, 11.5}});
        auto dialog = dialogFor(id, settings);
        const QString file = pdfOf(*dialog, QString("logo_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The whole list is compared, so an empty one means that the PDF contains no image at all.
        QCOMPARE(PdfTools::imageSizes(file), images);
        // The order has to be printed even when its logo is left out.
        QVERIFY(PdfTools::text(file).contains("PURCHASE ORDER"));
    }

    // Print goes to the report printer's PDF file after its tip; Save as PDF
    // writes and opens "pdf_print.pdf"; the preview shows the order.
    void outputs()
    {
        const qlonglong id = order(1, {{"P15", 2, 11.5}});
        auto dialog = dialogFor(id, {{"ReportPrintToPDF", 1}});
        // Both PDF outputs write to this same path, so it is removed before each click; a file
        // left by the first could otherwise pass for the second's.
        const QString pdf = PrintOutput::dataFilePath("pdf_print.pdf");
        UrlRecorder urls;

        for (const char* button : {"pushPrint", "pushPrintToPDF", "pushPreview", "pusSendEmail"}) {
            QVERIFY2(poChild<QPushButton>(dialog.get(), button)->isEnabled(), button);
        }

        // The tip is shown only while help messages are on. They are switched on for this one
        // click and off again afterwards.
        PosFixture::setSetting("do_not_show_help_messages", false);
        QFile::remove(pdf);
        // The answer is set up before the click, because a modal dialog holds up the code that
        // opened it.
        answerer.acceptDialog();
        poChild<QPushButton>(dialog.get(), "pushPrint")->click();
        QVERIFY(answerer.waitUntilDone());
        PosFixture::setSetting("do_not_show_help_messages", true);
        QCOMPARE(answerer.last().title, QString("Print to PDF"));
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        QVERIFY(PdfTools::text(Artifacts::keep(pdf, "print.pdf")).contains("Acme Supplies"));

        QFile::remove(pdf);
        // Cleared so that the next comparison sees only the address opened by "Save as PDF".
        urls.clear();
        poChild<QPushButton>(dialog.get(), "pushPrintToPDF")->click();
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(pdf)});
        QVERIFY(PdfTools::text(pdf).contains("PURCHASE ORDER"));

        // The preview: grabbed once its page is drawn, then closed through "&Close...".
        int pages = -1;
        answerer.answerWith([&pages](QWidget* modal) {
            // The page may not be laid out yet when the dialog appears, so it is polled every 50
            // ms. As a child of the dialog the timer cannot outlive it.
            auto* poll = new QTimer(modal);
            poll->setInterval(50);
            QObject::connect(poll, &QTimer::timeout, modal, [modal, poll, &pages]() {
                auto* preview = modal->findChild<QPrintPreviewWidget*>();
                if (!preview || preview->pageCount() == 0) {
                    return;
                }
                // Stopped first, so that no later tick takes a second screenshot or triggers the
                // closing again.
                poll->stop();
                pages = preview->pageCount();
                Artifacts::saveScreenshot(modal, "preview");
                for (QAction* action : modal->findChild<QToolBar*>()->actions()) {
                    if (action->text() == QLatin1String("&Close...")) {
                        // Queued, so that the dialog closes after this handler has returned and
                        // not in the middle of it.
                        QMetaObject::invokeMethod(action, "trigger", Qt::QueuedConnection);
                        return;
                    }
                }
                // Reached only when no action has that text; the dialog must still close or the
                // test would hang.
                modal->close();
            });
            poll->start();
        }, 15000);
        poChild<QPushButton>(dialog.get(), "pushPreview")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(pages, 1);
        QCOMPARE(answerer.last().className, QString("QPrintPreviewDialog"));
        // The preview must be gone, with no other modal window left behind it.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc code has to be included
// after it.
CORVALO_TEST_MAIN(TestPoDocuments)
#include "tst_po_documents.moc"
