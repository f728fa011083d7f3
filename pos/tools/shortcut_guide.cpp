// Renders an HTML text into an A4 PDF: shortcut_guide <source.html> <out.pdf>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Lays out a UTF-8 HTML file with QTextDocument and prints it through QPdfWriter, leaving 180 by
// 273 mm of each page inside the margins. The platform plugin is chosen while QGuiApplication is
// constructed, so the offscreen default has to be set before it; a value already in the
// environment wins. The argument count of 3 includes the program name. The exit code is 2 for a
// wrong count and 1 when the source cannot be opened or no file exists at the output path
// afterwards.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: shortcut_guide <source.html> <out.pdf>\n");
        return 2;
    }

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QTextStream in(&source);
    in.setCodec("UTF-8");
    const QString html = in.readAll();

    QPdfWriter writer(args.at(2));
    writer.setCreator(QStringLiteral("Corvalo Desk"));
    writer.setTitle(QStringLiteral("Point of Sale - Shortcut Keys & Quick Start Guide"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                     QPageLayout::Millimeter));

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.5);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.print(&writer);
    if (!QFile::exists(args.at(2))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
