/*
 * Checks CsvRecordReader by feeding it small CSV texts and comparing the records it returns,
 * flattened to strings such as "1:a|b". The two data-driven tests share readAll(), one without a
 * column count and one expecting three columns, where a value running over lines is also judged by
 * its number of fields. Much of the data is about stray quotes: a refused record costs its first
 * line, and reading starts again on the next. The last test drives the reader directly to skip a
 * header.
 */
#include "CsvRecordReader.h"
#include "TestMain.h"

#include <QTextStream>
#include <QByteArray>
#include <QChar>
#include <QLatin1Char>
#include <QObject>
#include <QString>
#include <QStringList>

// Records as the shared reader gives them: fields joined by "|", the first
// line, "!" for a malformed record.
class TestCsvReader : public QObject
{
    Q_OBJECT

    static QStringList readAll(const QByteArray& bytes, QChar delimiter, int columns = 0)
    {
        // QTextStream takes the array by a non-const pointer, so it works on a copy that lives as
        // long as the stream.
        QByteArray copy = bytes;
        QTextStream stream(&copy);
        stream.setCodec("UTF-8");
        CsvRecordReader reader(stream, delimiter);
        reader.setColumns(columns);
        QStringList records;
        CsvRecordReader::Record record;
        while (reader.next(&record)) {
            // The number is filled in before the text, so a "%1" inside a field would not be
            // replaced by a later arg().
            records << QStringLiteral("%1:%2").arg(record.firstLine).arg(record.malformed ? QStringLiteral("!")
                                                                                           : record.fields.join('|'));
        }
        return records;
    }

private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain, empty fields kept") << QByteArray("a,,b,\n") << "," << QStringList{"1:a||b|"};
        QTest::newRow("trimmed") << QByteArray(" a , b\t\n") << "," << QStringList{"1:a|b"};
        QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBFx,y\r\nz\r\n") << "," << QStringList{"1:x|y", "2:z"};
        QTest::newRow("quoted delimiter and quotes") << QByteArray("\"a, b\",\"say \"\"hi\"\"\",c\n") << ","
                                                     << QStringList{"1:a, b|say \"hi\"|c"};
        QTest::newRow("line break inside quotes") << QByteArray("\"one\ntwo\",3\nnext\n") << ","
                                                  << QStringList{"1:one\ntwo|3", "3:next"};
        QTest::newRow("quote inside a field is a character") << QByteArray("5\" pipe,x\n") << ","
                                                             << QStringList{"1:5\" pipe|x"};
        QTest::newRow("text after closing quote") << QByteArray("\"a\"b,c\nd\n") << "," << QStringList{"1:!", "2:d"};
        QTest::newRow("open quote costs one line") << QByteArray("\"open,x\ngood,1\ngood,2\n") << ","
                                                   << QStringList{"1:!", "2:good|1", "3:good|2"};
        QTest::newRow("open quote before a quoted value") << QByteArray("\"open\nb,\"q, r\",s\n") << ","
                                                          << QStringList{"1:!", "2:b|q, r|s"};
        {
            // A quote still open after 100 lines is given up: reading resumes after its first line.
            QByteArray stray("\"stray,x\n");
            QStringList records{"1:!"};
            for (int i = 2; i <= 151; ++i) {
                stray += "a," + QByteArray::number(i) + "\n";
                records << QStringLiteral("%1:a|%1").arg(i);
            }
            QTest::newRow("open quote given up after 100 lines") << stray << "," << records;
            // Within the bound a value may run over many lines.
            QByteArray multi("\"l1");
            QString joined = QStringLiteral("l1");
            for (int i = 2; i <= 99; ++i) {
                multi += "\nl" + QByteArray::number(i);
                joined += QStringLiteral("\nl%1").arg(i);
            }
            multi += "\",z\nnext\n";
            QTest::newRow("quoted value over 99 lines")
                << multi << "," << QStringList{"1:" + joined + "|z", "100:next"};
        }
        QTest::newRow("semicolon") << QByteArray("a;\"b;c\"\n") << ";" << QStringList{"1:a|b;c"};
        QTest::newRow("tab") << QByteArray("a\t\tb\n") << "\t" << QStringList{"1:a||b"};
        QTest::newRow("empty line is a record") << QByteArray("a\n\nb\n") << "," << QStringList{"1:a", "2:", "3:b"};
        QTest::newRow("no final line end") << QByteArray("a,b") << "," << QStringList{"1:a|b"};
        QTest::newRow("utf-8") << QByteArray("M\xC3\xBCsli,\xE2\x82\xAC\n") << "," << QStringList{"1:Müsli|€"};
    }

    void records()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, expected);
        QCOMPARE(readAll(input, delimiter.at(0)), expected);
    }

    // With three columns expected, lines joined by a later quote into another
    // number of fields are a stray quote: its line is refused, the rest read again.
    void spanningRecords_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("inch mark before a delimiter") << QByteArray("a,\"stray,y\nb,c,d\nTV 55\",x,z\nf,g,h\n")
                                                      << QStringList{"1:!", "2:b|c|d", "3:TV 55\"|x|z", "4:f|g|h"};
        QTest::newRow("inch mark at the line's end") << QByteArray("\"stray,y,z\nb,c,d\nTV 55\"\nf,g,h\n")
                                                     << QStringList{"1:!", "2:b|c|d", "3:TV 55\"", "4:f|g|h"};
        QTest::newRow("value over lines with the columns") << QByteArray("\"one\ntwo\",c,d\nf,g,h\n")
                                                           << QStringList{"1:one\ntwo|c|d", "3:f|g|h"};
        QTest::newRow("more fields, even empty ones") << QByteArray("\"one\ntwo\",c,d,,\n")
                                                      << QStringList{"1:!", "2:two\"|c|d||"};
        QTest::newRow("one line is never refused for its columns") << QByteArray("a,b\n\"q, r\",s,t,u\n")
                                                                   << QStringList{"1:a|b", "2:q, r|s|t|u"};
    }

    void spanningRecords()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);
        QCOMPARE(readAll(input, QLatin1Char(','), 3), expected);
    }

    void headerSkippedUnparsed()
    {
        QByteArray bytes("\"unclosed header, x\nrow,1\n");
        QTextStream stream(&bytes);
        CsvRecordReader reader(stream, QLatin1Char(','));
        QVERIFY(reader.skipLine());
        CsvRecordReader::Record record;
        QVERIFY(reader.next(&record));
        QCOMPARE(record.firstLine, 2);
        QCOMPARE(record.fields, (QStringList{"row", "1"}));
        QVERIFY(!reader.next(&record));
    }
};

CORVALO_TEST_MAIN(TestCsvReader)
#include "tst_csv_reader.moc"
