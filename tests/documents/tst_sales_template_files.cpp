/*
 * Checks the sales report templates from two sides. generatorOutputIsCommitted() runs the
 * generator into a scratch folder and compares its output byte for byte with the files in
 * SALES_TEMPLATES_FOLDER. files() runs once per template, parses the copy in the Qt resources and
 * compares page setup, bands and bracketed parameters with lists it works out from the template's
 * name. Both take their templates from names(), so a new template has to be entered there under a
 * name that describes its content.
 */
#include "Artifacts.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The sales templates among the resources: written by the templates'
// generator from one table, and asking for exactly the parameters the sales
// screen answers.
class TestSalesTemplateFiles : public QObject
{
    Q_OBJECT

private:
    // The words in a name decide what files() expects: "sales_invoice" at the start, "no_tax" and
    // "adjusted_total". Renaming an entry therefore changes its expected parameters as well as its
    // path.
    static QStringList names()
    {
        return {"sales_invoice",
                "sales_invoice_adjusted_total",
                "sales_invoice_no_tax",
                "sales_invoice_no_tax_adjusted_total",
                "sales_receipt_no_subitems",
                "sales_receipt_no_subitems_adjusted_total",
                "sales_receipt_no_subitems_no_tax",
                "sales_receipt_no_subitems_no_tax_adjusted_total"};
    }

    // A file that cannot be opened reads as empty bytes, just like an empty one. The callers
    // notice a missing file by other means: the compared folder listings, or the check of the
    // first bytes.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The parameter names of a band's fields, in document order.
    static QStringList parameters(const QDomElement& band)
    {
        QStringList list;
        // The class [^\]] stops at the first closing bracket, so "[a] [b]" yields "a" and "b"
        // instead of one long match. Captured names come without their brackets.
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
    void generatorOutputIsCommitted()
    {
        const QString folder = TestEnvironment::root() + "/generated";
        QProcess generator;
        generator.start(SALES_TEMPLATES_GENERATOR, {folder});
        // False when the program did not start or ran longer than 30 seconds. The exit code means
        // something only after the process has ended, so this check comes first.
        QVERIFY(generator.waitForFinished(30000));
        QCOMPARE(generator.exitCode(), 0);
        QStringList generated = QDir(folder).entryList({"*.xml"}, QDir::Files);
        QStringList committed = QDir(SALES_TEMPLATES_FOLDER).entryList({"*.xml"}, QDir::Files);
        // The generator writes the purchase-order templates too.
        QStringList expected{"purchase_order.xml", "purchase_order_no_tax.xml"};
        for (const QString& name : names()) {
            expected << name + ".xml";
        }
        // entryList() returns its names sorted, so the expected list must be sorted too before the
        // lists are compared.
        expected.sort();
        QCOMPARE(generated, expected);
        QCOMPARE(committed, expected);
        // Whole files are compared, so a changed line ending or a lost byte order mark fails as
        // well. The listings were compared first, so each name here exists in both folders.
        for (const QString& file : expected) {
            QVERIFY2(read(folder + "/" + file) == read(QString(SALES_TEMPLATES_FOLDER) + "/" + file), qPrintable(file));
        }
    }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : names()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    void files()
    {
        QFETCH(QString, name);
        const QByteArray bytes = read(":/xml/reports/" + name + ".xml");
        // The UTF-8 byte order mark must be followed at once by the XML declaration. This also
        // fails for a resource that could not be read.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml"));
        // The limit of 60 bytes keeps the search near the declaration, so the same words further
        // down cannot satisfy it.
        QVERIFY(bytes.left(60).contains("encoding=\"utf-8\""));
        QDomDocument document;
        QVERIFY(document.setContent(bytes));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("Reports"));
        QCOMPARE(root.childNodes().size(), 1);
        const QDomElement report = root.firstChildElement("Report");
        QStringList page;
        // The values are collected as text in this fixed order. A missing attribute gives an empty
        // string and so fails the comparison below.
        for (const char* key : {"pageWidth", "pageHeight", "marginsLeft", "marginsRight", "marginsTop", "marginsBottom"}) {
            page << report.attribute(key);
        }
        QCOMPARE(page, (QStringList{"840", "1188", "80", "80", "40", "200"}));
        QCOMPARE(report.attribute("orientation"), QStringLiteral("0"));
        QVERIFY(report.hasAttribute("pageNo"));

        // For example, "sales_receipt_no_subitems_no_tax_adjusted_total" gives invoice false, tax
        // false and adjusted true. The "no_subitems" part is not looked at.
        const bool invoice = name.startsWith("sales_invoice");
        const bool tax = !name.contains("no_tax");
        const bool adjusted = name.contains("adjusted_total");
        QStringList title = invoice ? QStringList{"invoice_title", "image", "company_name", "company_address",
                                                  "company_contact", "add_line_1", "add_line_2", "Sent_D_H", "date",
                                                  "Customer", "Ship_To", "customer_name", "ship_name",
                                                  "customer_address", "ship_address", "customer_contact",
                                                  "ship_contact", "empty", "report_message"}
                                    : QStringList{"receipt_title", "image", "company_name", "company_address",
                                                  "company_contact", "add_line_1", "add_line_2", "customer_title",
                                                  "customer_name", "customer_address", "customer_contact",
                                                  "report_message"};
        QStringList header = invoice ? QStringList{"_Due_D_", "due_date", "Ship_Via_H", "ship_via",
                                                   "_Invoice_Number_", "invoice_number"}
                                     : QStringList{"_D_and_T_", "date", "_Receipt_Number_", "receipt"};
        header << "_SN_" << "_Product_" << "_Quantity_" << "_Unit_Price" << "_Discount_" << "_Line_Total_"
               << "_Line_Tax_";
        QStringList record{"SN", "Product", "Items", "Price/Item", "Discount", "Total", "line_tax"};
        QStringList summary{"ASTERIK_NOTE", "_Sub_Total_", "sub_total", "Tax_Name", "tax", "_Total_", "grand_total",
                            "_Paid_", "paid", "_Amount_Due_", "change", "_Payment_Method", "payment_type",
                            "total_discount", "_Notes_", "notes", "promo"};
        if (adjusted) {
            // Both insertions go directly behind "grand_total", so the second pushes the first one
            // back: grand_total, _AdjustedTotal_, adjusted_total.
            summary.insert(summary.indexOf("grand_total") + 1, "adjusted_total");
            summary.insert(summary.indexOf("grand_total") + 1, "_AdjustedTotal_");
        }
        if (!tax) {
            // removeAll() compares whole strings and does nothing where a name is absent, so one
            // list of six serves all three bands. Header and record lose one entry each; the
            // summary loses four, going from 17 to 13 without the adjusted total.
            for (const char* gone : {"_Line_Tax_", "line_tax", "_Sub_Total_", "sub_total", "Tax_Name", "tax"}) {
                header.removeAll(gone);
                record.removeAll(gone);
                summary.removeAll(gone);
            }
        }

        // Entry i here belongs to entry i of expected below, and both follow the order of the
        // bands in the document.
        const QList<QPair<QString, int>> bands{
            {"ReportTitle", 145}, {"MasterHeader", 24}, {"MasterData", 25}, {"ReportSummary", 61}};
        const QList<QStringList> expected{title, header, record, summary};
        QDomElement band = report.firstChildElement("ReportBand");
        for (int i = 0; i < bands.size(); ++i, band = band.nextSiblingElement("ReportBand")) {
            QVERIFY(!band.isNull());
            QCOMPARE(band.attribute("type"), bands.at(i).first);
            QCOMPARE(band.attribute("height").toInt(), bands.at(i).second);
            QStringList asked = parameters(band);
            QStringList wanted = expected.at(i);
            // Within the summary the rows and the left column are laid out separately: compare as sets there.
            if (bands.at(i).first == "ReportSummary" || bands.at(i).first == "ReportTitle") {
                // Sorting keeps duplicates, so a parameter asked for twice still fails.
                asked.sort();
                wanted.sort();
            }
            QCOMPARE(asked, wanted);
            for (QDomElement f = band.firstChildElement("TContainerField"); !f.isNull();
                 f = f.nextSiblingElement("TContainerField")) {
                const bool image = f.attribute("type") == "labelImage";
                QVERIFY(image || f.attribute("type") == "label");
                QCOMPARE(f.attribute("fontFamily"), QStringLiteral("MS Shell Dlg 2"));
                QCOMPARE(f.attribute("printing"), QStringLiteral("1"));
                // attribute() returns an empty string for a missing attribute too, so
                // hasAttribute() is needed to require one that is present and empty.
                QVERIFY(f.hasAttribute("highlighting") && f.attribute("highlighting").isEmpty());
                QCOMPARE(f.attribute("borderWidth"), QStringLiteral("1px"));
                QCOMPARE(f.attribute("borderStyle"), QStringLiteral("solid"));
                QCOMPARE(f.attribute("aligmentV"), QStringLiteral("vCenter"));
                if (image) {
                    QCOMPARE(f.attribute("value"), QStringLiteral("[image]"));
                    QCOMPARE(f.attribute("width"), QStringLiteral("-1"));
                    QCOMPARE(f.attribute("height"), QStringLiteral("-1"));
                }
            }
        }
        // After four steps band stands behind the last expected one; anything left here would be a
        // fifth band.
        QVERIFY(band.isNull());
        // "Items" comes before "Price/Item" in the record band.
        QVERIFY(record.indexOf("Items") < record.indexOf("Price/Item"));
    }
};

CORVALO_TEST_MAIN(TestSalesTemplateFiles)
#include "tst_sales_template_files.moc"
