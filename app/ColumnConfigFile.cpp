/*
 * Stores and restores which table columns are hidden, and lets the user change that through a
 * context menu and a selector. Columns are identified by position throughout, in the files as well
 * as in the choice lists, so a stored state fits only a model with the same column order. A
 * confirmed choice is applied to the view but not written to a file; that takes a separate call to
 * save.
 */
#include "ColumnConfigFile.h"

#include "Selector.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QAction>
#include <QLatin1Char>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <QVariant>

namespace ColumnConfigFile {

namespace {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvalo_config");
}

}

QString path(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

void load(QTableView* view, const QString& name)
{
    const QString file = path(name);
    if (!QFileInfo::exists(file)) {
        return;
    }
    QSettings settings(file, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        bool ok = false;
        const int column = key.toInt(&ok);
        // Keys that are not whole numbers of zero or more are skipped, so other entries in the
        // file do no harm.
        if (ok && column >= 0) {
            view->setColumnHidden(column, settings.value(key, false).toBool());
        }
    }
}

bool save(QTableView* view, const QString& name)
{
    if (!QDir().mkpath(folder()) || !view->model()) {
        return false;
    }
    QSettings settings(path(name), QSettings::IniFormat);
    // Removes keys of columns the model no longer has.
    settings.clear();
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        settings.setValue(QString::number(column), view->isColumnHidden(column));
    }
    // Writes to disk now, so that the status tested next covers the write itself.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void apply(QTableView* view, const std::vector<ColumnChoice>& columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        view->setColumnHidden(static_cast<int>(i), !columns[i].checked);
    }
    view->resizeColumnsToContents();
}

bool choose(QTableView* view, std::vector<ColumnChoice>* columns, QWidget* parent)
{
    QAbstractItemModel* model = view->model();
    if (!model) {
        return false;
    }
    std::vector<ColumnChoice> proposed;
    for (int column = 0; column < model->columnCount(); ++column) {
        proposed.push_back({model->headerData(column, Qt::Horizontal).toString(), !view->isColumnHidden(column)});
    }
    *columns = proposed;
    Selector selector(parent);
    // The selector works on the caller's list, which already holds the view's present state; after
    // a cancel it keeps that refill.
    selector.setItems(columns, QObject::tr("Please check all column names which you want to show"),
                      QObject::tr("Hide/Show Columns"));
    selector.exec();
    if (selector.cancelled) {
        return false;
    }
    ColumnConfigFile::apply(view, *columns);
    return true;
}

bool runMenu(QTableView* view, const QPoint& pos, std::vector<ColumnChoice>* columns, QWidget* selectorParent)
{
    QMenu menu(view);
    QAction* entry = menu.addAction(QObject::tr("Hide and Show Columns..."));
    // A menu closed without a choice returns null, which also differs from the entry.
    if (menu.exec(view->viewport()->mapToGlobal(pos)) != entry) {
        return false;
    }
    return choose(view, columns, selectorParent);
}

}
