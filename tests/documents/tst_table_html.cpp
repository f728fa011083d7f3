/*
 * Builds a table's HTML document in memory and checks it as text, without printing. Each case
 * first writes the settings it needs, then makes a TableFixture and passes it to html(), which
 * calls ReportPrinter::buildHtml(). The settings are shared by all cases, so init() resets them
 * before each case and each data row.
 */
#include "CAppContext.h"
#include "DocumentTestSupport.h"
#include "ReportPrinter.h"
#include "TestMain.h"

#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

using namespace DocumentTestSupport;

// The table's HTML document as printTable hands it to the printer thread.
class TestTableHtml : public QObject
{
    Q_OBJECT

    static QString html(TableFixture& table, const std::vector<ColumnChoice>& choices = {}, QString title = "Stock",
                        QString line1 = QString(), QString line2 = QString())
    {
        // The stream writes into this string, so the string is declared first and returned only
        // after the flush.
        QString text;
        QTextStream out(&text);
        ReportPrinter printer(nullptr);
        printer.buildHtml(title, &out, table.view.get(), choices, line1, line2);
        out.flush();
        return text;
    }

private slots:
    void init() { resetSettings(); }

    void logoSize_data()
    {
        // QVariant tells "setting absent" (invalid) from "setting present but empty", which a
        // QString column could not express as clearly.
        QTest::addColumn<QVariant>("logo");
        QTest::addColumn<QVariant>("factor");
        QTest::addColumn<QString>("tag");
        // The sample logo is 240 x 160.
        QTest::newRow("default") << QVariant() << QVariant() << "width=\"120\" height=\"80\"";
        QTest::newRow("large 30") << QVariant() << QVariant(30) << "width=\"180\" height=\"120\"";
        // An empty path has to behave like no path at all: the sample logo appears, here at 180 x
        // 120, three quarters of its size.
        QTest::newRow("empty path") << QVariant("") << QVariant(30) << "width=\"180\" height=\"120\"";
        // A logo that cannot be loaded gets size 0 x 0, but its path still appears in the tag.
        QTest::newRow("unloadable") << QVariant("/no/such/logo.png") << QVariant(30) << "width=\"0\" height=\"0\"";
    }

    void logoSize()
    {
        QFETCH(QVariant, logo);
        QFETCH(QVariant, factor);
        QFETCH(QString, tag);
        if (logo.isValid()) {
            appSettings()->setValue("REPORT_COMPANY_LOGO", logo);
        }
        if (factor.isValid()) {
            appSettings()->setValue("logoSizeLarge", factor);
        }
        TableFixture table;
        const QString text = html(table);
        QVERIFY2(text.contains(tag), qPrintable(text.left(600)));
        // An invalid and an empty variant both convert to an empty string, so both expect the
        // sample logo's path.
        const QString src = logo.toString().isEmpty() ? ":/resources/images/logos/sample_logo.png" : logo.toString();
        QVERIFY(text.contains("<img src=\"" + src + "\" alt=\"Logo\" align=\"left\" "));
    }

    // Every inserted text is escaped; ordinary text and empty cells print as before.
    void escaping()
    {
        appSettings()->setValue("REPORT_COMPANY_NAME", "A&B <Shop>");
        // The quote in the path matters because src is itself enclosed in double quotes;
        // unescaped, it would end the attribute early.
        appSettings()->setValue("REPORT_COMPANY_LOGO", "/tmp/a\"b.png");
        TableFixture table;
        const QString text = html(table, {}, "<b>x</b> & y", "Customer: <i>Ann</i>", "");
        QVERIFY(text.contains("<title>&lt;b&gt;x&lt;/b&gt; &amp; y</title>"));
        QVERIFY(text.contains("<H1 align=\"right\">&lt;b&gt;x&lt;/b&gt; &amp; y</H1>"));
        QVERIFY(text.contains("<img src=\"/tmp/a&quot;b.png\""));
        QVERIFY(text.contains("<div align=\"left\"><H3>A&amp;B &lt;Shop&gt;</H3></div>"));
        QVERIFY(text.contains("<div align=\"left\"><H3>Street Line <br>Post Code<br>City Name</H3></div>"));
        QVERIFY(text.contains("<div align=\"left\"><H3>Customer: &lt;i&gt;Ann&lt;/i&gt;</H3></div>"));
        // This text comes from a cell of the fixture and happens to equal the title passed above.
        // Looking for it inside a td element checks the cell separately.
        QVERIFY(text.contains("<td bkcolor=0>&lt;b&gt;x&lt;/b&gt; &amp; y</td>"));
        QVERIFY(text.contains("<td bkcolor=0>&nbsp;</td>"));
        QVERIFY(!text.contains("<b>x"));
        QVERIFY(!text.contains("/etc/hostname"));
        // An empty second line is left out.
        QCOMPARE(text.count("<div align=\"left\"><H3>"), 4);
    }

    // Header, columns and rows: hidden and unticked columns never print, rows
    // follow the view's order.
    void columnsAndRows()
    {
        TableFixture table;
        // The expected date uses the program's own current format, so the case does not depend on
        // a particular one.
        const QString date = QDate::currentDate().toString(CAppContext::instance()->dateFormat());
        QString text = html(table);
        QVERIFY(text.startsWith("<html>\n<head>\n<meta Content=\"Text/html; charset=Windows-1251\">\n<title>Stock</title>\n"
                                "</head>\n<body bgcolor=#ffffff link=#5000A0>\n<img src="));
        QVERIFY(text.contains("<div align=\"right\"><H3>Date: " + date + "</H3></div><br>"));
        QVERIFY(text.contains("<thead><tr bgcolor=#ffff7f><th>Name</th><th>Qty</th></tr></thead>\n"));
        QVERIFY(text.endsWith("</table>\n</body>\n</html>\n"));
        QVERIFY(!text.contains("NOTE-HIDDEN"));
        // The angle brackets around each word make the match cover the start of a cell's text. A
        // word that is not found gives -1, which breaks the chain of comparisons below.
        const int melon = text.indexOf(">Melon<");
        const int escaped = text.indexOf(">&lt;b&gt;");
        const int apple = text.indexOf(">Apple<");
        QVERIFY(melon > 0 && melon < apple && apple < escaped);

        // Ticked in the chooser but hidden in the view: still left out.
        text = html(table, {{"Name", false}, {"Qty", true}, {"Notes", true}});
        QVERIFY(text.contains("<tr bgcolor=#ffff7f><th>Qty</th></tr>"));
        QVERIFY(!text.contains("NOTE-HIDDEN"));
        // With Name unticked, Melon's row shrinks to its quantity, 11.
        QVERIFY(text.contains("<tr><td bkcolor=0>11</td></tr>"));

        // A plain model without a proxy gives the same document.
        TableFixture plain(false);
        QCOMPARE(html(plain), html(table));

        // An empty table: the header block and the header row only.
        table.model->removeRows(0, table.model->rowCount());
        // The rows are removed from the source model, and the view follows. This comes last
        // because the table is empty from here on.
        text = html(table);
        QVERIFY(text.contains("</tr></thead>\n</table>\n"));
    }
};

CORVALO_TEST_MAIN(TestTableHtml)
#include "tst_table_html.moc"
