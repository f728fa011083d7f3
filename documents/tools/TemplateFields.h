#pragma once

// What the report template writers share: the page, the field style, the
// XML of one report and writing it.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace TemplateFields {

// Page, in template units (a quarter millimetre).
const int PAGE_WIDTH = 840;
const int PAGE_HEIGHT = 1188;
const int MARGIN_LEFT = 80;
const int MARGIN_RIGHT = 80;
const int MARGIN_TOP = 40;
const int MARGIN_BOTTOM = 200;
const int PRINTABLE_WIDTH = PAGE_WIDTH - MARGIN_LEFT - MARGIN_RIGHT;
const int PRINTABLE_HEIGHT = PAGE_HEIGHT - MARGIN_TOP - MARGIN_BOTTOM;
// The logo's default extent below the title's top (120 x 80 pixels).
const int LOGO_HEIGHT = 80;

extern const QString HEAD_FILL;
extern const QString WHITE;
extern const QString BLACK;
extern const QString RED;
extern const QString NONE;

enum Band { Title, Header, Record, Summary };

struct Field
{
    Band band;
    QString value;
    int left, top, width, height;
    int fontSize = 8;
    bool bold = false;
    bool italic = false;
    QString alignH = QStringLiteral("hLeft");
    QString fill = NONE;
    bool bordered = false;
    QString color = BLACK;
    bool image = false;
};

// "[name]"
QString param(const QString& name);
Field label(Band band, const QString& value, int left, int top, int width, int height);
// A bordered table cell, centred, 8 points; headings bold on a tinted fill.
Field cell(Band band, const QString& value, int left, int top, int width, int height, bool heading);
// The company logo at the top left of the title.
Field logo();
// Where a field ends below its band's top (the logo at its default extent).
int bottomOf(const Field& f);

struct BandHeights
{
    int title, header, record, summary;
};
// The whole template (with a byte-order mark) for one report page.
QByteArray reportXml(const BandHeights& heights, const QVector<Field>& fields);
// Writes `text` as <folder>/<name>.xml; false (with a message) when it cannot.
bool writeTemplate(const QString& folder, const QString& name, const QByteArray& text);

}

// The writers: each returns false after saying why on the error output.
bool writeSalesTemplates(const QString& folder);
bool writePurchaseOrderTemplates(const QString& folder);
