// Build tool: draws one 200x200 JPEG picture per product of the sample
// inventory scripts into the given folder.
//   corvalo_sample_pictures <output folder> <script>...
// Each script is loaded into an in-memory database; every product's
// IMAGE_FILE names its picture, which shows the product's name over a simple
// shape in a colour of its category.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <QChar>
#include <QColor>
#include <QFont>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLinearGradient>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// A stable number for a text, the same in every run.
quint32 stableHash(const QString& text)
{
    // This is the FNV-1a scheme applied to 16-bit characters instead of bytes. The unsigned
    // product is meant to wrap around. Qt's own qHash() may be seeded per process, which would
    // change the colours from run to run.
    quint32 h = 2166136261u;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// Gathers lines until one ends with ";" and runs them as one statement. A script must therefore
// end each statement at a line end, and a text value must not contain a line that ends with ";".
bool loadScript(const QString& fileName, QSqlDatabase& db)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fileName));
        return false;
    }
    QTextStream in(&file);
    QSqlQuery query(db);
    QString statement;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        // Only the bare word on its own line stops the reading, and whatever follows it is
        // ignored. "COMMIT;" does not match and is run as a statement.
        if (trimmed == QLatin1String("COMMIT"))
            break;
        // The line break is kept so that words of neighbouring lines stay apart and a trailing
        // "--" remark ends where its line does.
        statement += line + QLatin1Char('\n');
        if (!trimmed.endsWith(QLatin1Char(';')))
            continue;
        if (!query.exec(statement)) {
            std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(fileName),
                         qPrintable(query.lastError().text()), qPrintable(statement));
            return false;
        }
        statement.clear();
    }
    return true;
}

QPainterPath shapePath(int kind, const QRectF& r)
{
    QPainterPath path;
    const QPointF c = r.center();
    // The remainder picks the shape, so any non-negative number will do: 6 gives the hexagon, 7
    // the diamond.
    switch (kind % 4) {
    case 0:
        path.addEllipse(r);
        break;
    case 1:
        path.addRoundedRect(r, 18, 18);
        break;
    case 2: {
        QPolygonF hexagon;
        for (int i = 0; i < 6; ++i) {
            // Corners lie 60 degrees apart starting at 30, which puts one corner at the very top
            // and one at the bottom, with upright sides.
            const double a = M_PI / 3.0 * i + M_PI / 6.0;
            hexagon << QPointF(c.x() + r.width() / 2 * std::cos(a), c.y() + r.height() / 2 * std::sin(a));
        }
        path.addPolygon(hexagon);
        path.closeSubpath();
        break;
    }
    default: {
        QPolygonF diamond;
        diamond << QPointF(c.x(), r.top()) << QPointF(r.right(), c.y())
                << QPointF(c.x(), r.bottom()) << QPointF(r.left(), c.y());
        path.addPolygon(diamond);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

QImage drawPicture(const QString& name, const QString& category)
{
    const quint32 categoryHash = stableHash(category);
    // The remainder gives the hue and the quotient, further down, the shape. A hash of 1000 gives
    // hue 280 and kind 2, a hexagon, so products of one category share both.
    const int hue = int(categoryHash % 360);
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, 0, 200);
    background.setColorAt(0, QColor::fromHsv(hue, 40, 250));
    background.setColorAt(1, QColor::fromHsv(hue, 90, 225));
    p.fillRect(image.rect(), background);

    const QRectF shapeRect(45, 18, 110, 110);
    p.setPen(QPen(QColor::fromHsv(hue, 200, 120), 3));
    // The name shifts the fill by 0 to 59 degrees from the category's hue, so products of one
    // category differ slightly. The outer remainder wraps the colour circle: 340 + 45 becomes 25.
    p.setBrush(QColor::fromHsv((hue + int(stableHash(name) % 60)) % 360, 150, 215));
    p.drawPath(shapePath(int(categoryHash / 360), shapeRect));

    QFont initialFont(QStringLiteral("DejaVu Sans"));
    initialFont.setPixelSize(54);
    initialFont.setBold(true);
    p.setFont(initialFont);
    p.setPen(Qt::white);
    p.drawText(shapeRect, Qt::AlignCenter, name.left(1).toUpper());

    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(17);
    nameFont.setBold(true);
    p.setFont(nameFont);
    p.setPen(QColor::fromHsv(hue, 220, 70));
    // The box starts at 132, just below the shape's lower edge at 128, and long names wrap inside
    // it.
    p.drawText(QRectF(8, 132, 184, 64), Qt::AlignCenter | Qt::TextWordWrap, name);
    // The painter must let go of the image before the image is returned.
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform when constructed. The
    // tool then needs no display, while fonts still work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <script>...\n", qPrintable(args.value(0)));
        return 2;
    }
    const QString outDir = args.at(1);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(outDir));
        return 1;
    }

    int written = 0;
    for (int i = 2; i < args.size(); ++i) {
        // A connection name per script gives each its own empty in-memory database, so tables and
        // IDs of two scripts cannot clash.
        const QString connection = QStringLiteral("script%1").arg(i);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            // The first failure ends the whole run with code 1; pictures saved before it stay in
            // the folder.
            if (!db.open() || !loadScript(args.at(i), db))
                return 1;
            QSqlQuery query(db);
            // The inner join leaves out a product whose category does not exist, so it gets no
            // picture.
            if (!query.exec(QStringLiteral("SELECT p.NAME, p.IMAGE_FILE, c.NAME FROM tbl_3 p "
                                           "JOIN tbl_2 c ON c.ID = p.CATEGORY_ID ORDER BY p.ID"))) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(i)), qPrintable(query.lastError().text()));
                return 1;
            }
            while (query.next()) {
                // Only the last part of the path counts: "images/cup.jpg" is written as "cup.jpg"
                // directly in the output folder. A product without a file name is skipped.
                const QString fileName = QFileInfo(query.value(1).toString()).fileName();
                if (fileName.isEmpty())
                    continue;
                const QString target = outDir + QLatin1Char('/') + fileName;
                // The format is given explicitly, so the file is a JPEG whatever its name ends
                // with.
                if (!drawPicture(query.value(0).toString(), query.value(2).toString()).save(target, "JPG", 88)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
                    return 1;
                }
                ++written;
            }
            db.close();
        }
        // The database and query objects live in the inner block because a connection may be
        // removed only after the last object using it is gone.
        QSqlDatabase::removeDatabase(connection);
    }
    std::printf("%d sample pictures in %s\n", written, qPrintable(outDir));
    return 0;
}
