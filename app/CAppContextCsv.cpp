// Table export to CSV: the file, its name and the format of its cells.

#include "CAppContext.h"

#include "CsvFile.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QLocale>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <QAbstractItemModel>
#include <QChar>
#include <QDialog>
#include <QEventLoop>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QMetaType>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {

bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Decimals needed to write the value exactly to 15 significant digits, so
// binary noise (0.1 + 0.2) is not written.
int significantDecimals(double value)
{
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const int e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.mid(2, e - 2);
    while (mantissa.endsWith(QLatin1Char('0'))) {
        mantissa.chop(1);
    }
    const int exponent = text.mid(e + 1).toInt();
    return std::clamp(mantissa.size() - exponent, 0, 15);
}

// Digits shown after the decimal point in the cell's text; only the number of
// decimals to write is taken from it, never the value.
int shownDecimals(const QString& display, QChar decimalPoint)
{
    const int point = display.lastIndexOf(decimalPoint);
    if (point < 0) {
        return 0;
    }
    int digits = 0;
    while (point + 1 + digits < display.size() && display.at(point + 1 + digits).isDigit()) {
        ++digits;
    }
    return std::min(digits, 15);
}

// A number is written from its value in the locale's notation without group
// separators; any other cell as its display text, simplified, one blank when empty.
QString cellText(const QModelIndex& index, const QLocale& numbers)
{
    const QVariant value = index.data(Qt::EditRole);
    const QString display = index.data(Qt::DisplayRole).toString();
    if (!value.isNull()) {
        const int type = value.userType();
        if (isIntegerType(type)) {
            if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
                return numbers.toString(value.toULongLong());
            }
            return numbers.toString(value.toLongLong());
        }
        if (isFloatingType(type)) {
            const double number = value.toDouble();
            if (std::isfinite(number)) {
                const int decimals =
                    std::max(significantDecimals(number), shownDecimals(display, numbers.decimalPoint()));
                return numbers.toString(number, 'f', decimals);
            }
        }
    }
    const QString text = display.simplified();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

}

void CAppContext::writeModelAsCsv(QTextStream* stream, QTableView* view)
{
    const QChar delimiter = CsvFile::delimiter();
    QAbstractItemModel* shown = view->model();
    if (!shown) {
        return;
    }
    // The header and the columns come from the data model under the sort
    // proxy, or from the view's own model when it has no proxy.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    QAbstractItemModel* data = proxy && proxy->sourceModel() ? proxy->sourceModel() : shown;
    // A query model that never had a query claims more rows for ever: stop when a fetch brings none.
    while (data->canFetchMore(QModelIndex())) {
        const int before = data->rowCount();
        data->fetchMore(QModelIndex());
        if (data->rowCount() == before) {
            break;
        }
    }
    const int rows = shown->rowCount();
    const int columns = data->columnCount();

    QStringList line;
    for (int c = 0; c < columns; ++c) {
        if (!view->isColumnHidden(c)) {
            line << CsvFile::field(data->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), delimiter);
        }
    }
    *stream << line.join(delimiter) << '\n';

    QLocale numbers = locale ? *locale : QLocale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int r = 0; r < rows; ++r) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        line.clear();
        for (int c = 0; c < columns; ++c) {
            if (!view->isColumnHidden(c)) {
                line << CsvFile::field(cellText(shown->index(r, c), numbers), delimiter);
            }
        }
        *stream << line.join(delimiter) << '\n';
    }
}

void CAppContext::exportTableToCsv(QString title, QTableView* view, QWidget* parent)
{
    ErrorDialog tip(QStringLiteral("err_msg_20"), QObject::tr("Data Export"),
                    QObject::tr("Data will be exported to a text file with CSV extension. Data will be delimited either "
                              "by comma or tab, depending upon the selection from the settings dialog. After export, "
                              "you can open this exported file in Excel or some other program of your choice for "
                              "viewing, printing or other desired functions. "),
                    mainWindow, false, false);
    tip.exec();

    const QString folder = CsvFile::chooseFolder(parent);
    if (folder.isEmpty()) {
        return;
    }

    Progress busy(mainWindow, QString(), false);
    busy.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CsvFile::rememberFolder(folder);

    const QString path = CsvFile::exportPath(folder, title);
    CsvFile::saveExport(
        path,
        [this, view](QTextStream& stream) {
            writeModelAsCsv(&stream, view);
            return true;
        },
        [&busy] { busy.close(); });
}
