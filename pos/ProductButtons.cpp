/*
 * Loads the stock rows meant for the sales screen and shows them as pages of buttons in a square
 * grid. The full list is read from the database once per load; choosing a category filters that
 * list in memory into a second one. The lists, page numbers and page counts live in the screen,
 * one set for all products and one for the category, and the combo box selection decides which set
 * paging and the page label use. Every page change goes through createPage, which empties the grid
 * and builds it anew.
 */
#include "ProductButtons.h"

#include "CAppContext.h"
#include "CDBManager.h"
#include "CPOS.h"
#include "CPosButton.h"
#include "LogCategories.h"
#include "PosButtonStyle.h"
#include "ProductPicture.h"
#include "ui_CPOS.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLatin1Char>
#include <QLayoutItem>
#include <QSizePolicy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>

namespace {

const QString OUT_OF_STOCK_STAMP = QStringLiteral(":/resources/images/pos/out_of_stock.png");

// Rounds up, so a part-filled last page counts: 17 entries at 16 a page give 32 / 16 = 2, and no
// entries give 15 / 16 = 0. perPage must be above zero.
int pagesFor(int entries, int perPage)
{
    return (entries + perPage - 1) / perPage;
}

}

ProductButtons::ProductButtons(CPOS& screen, Ui::CPOS& form) : screen(screen), ui(form) {}

// The contents widget has to carry a QGridLayout; with another kind of layout the cast yields
// null.
QGridLayout* ProductButtons::grid() const
{
    return qobject_cast<QGridLayout*>(ui.scrollAreaPosButtonsContents->layout());
}

void ProductButtons::load()
{
    if (!screen.showPosButtons) {
        return;
    }
    // Clearing the selection makes categorySelected false, so the label and paging below refer to
    // the full list.
    ui.comboCategory->setCurrentIndex(-1);
    screen.buttonPageCount = 0;
    screen.buttonPage = 0;
    screen.categoryPageCount = 0;
    screen.categoryPage = 0;

    const bool singleUser = CAppContext::instance()->databaseType == 1;
    QString sql = QStringLiteral(
        "SELECT i.BAR_CODE, p.NAME, p.IMAGE_FILE, c.ID AS CATEGORY_ID, (i.QUANTITY + i.SUB_ITEMS) AS TOTAL_QUANTITY, "
        "p.SERVICE_ITEM, a1.NAME AS A1_NAME, a2.NAME AS A2_NAME, a3.NAME AS A3_NAME "
        "FROM tbl_10 i "
        "INNER JOIN tbl_3 p ON p.ID = i.PRODUCT_ID "
        "INNER JOIN tbl_2 c ON c.ID = p.CATEGORY_ID "
        "INNER JOIN tbl_2_1 a1 ON a1.ID = p.ATTRIB_1_ID "
        "INNER JOIN tbl_2_2 a2 ON a2.ID = p.ATTRIB_2_ID "
        "INNER JOIN tbl_2_3 a3 ON a3.ID = p.ATTRIB_3_ID "
        "WHERE i.SHOW_ON_POS = 1");
    // Service items stay in the list whatever their quantity.
    if (!screen.showOutOfStockItems) {
        sql += QStringLiteral(" AND (i.QUANTITY + i.SUB_ITEMS > 0 OR p.SERVICE_ITEM = 1)");
    }
    // NOCASE is an SQLite collation, so it is added only for databaseType 1; the other databases
    // sort by their own rules.
    sql += singleUser ? QStringLiteral(" ORDER BY p.NAME COLLATE NOCASE ASC") : QStringLiteral(" ORDER BY p.NAME ASC");

    QSqlQuery query(*CDBManager::instance()->inventoryDatabase());
    if (!query.exec(sql)) {
        qCDebug(corvaloPos).noquote() << query.lastError().databaseText() + QStringLiteral("    ")
                                  + query.lastError().driverText();
    } else {
        while (query.next()) {
            ProductButtonEntry entry;
            // Columns are read by position, so these numbers have to follow the order of the
            // SELECT list; 6 to 8 are the three attribute names.
            entry.code = query.value(0).toString();
            entry.label = query.value(1).toString() + QLatin1Char(' ') + query.value(6).toString()
                          + QLatin1Char(' ') + query.value(7).toString() + QLatin1Char(' ')
                          + query.value(8).toString();
            entry.imageFile = query.value(2).toString();
            entry.categoryId = query.value(3).toInt();
            entry.totalQuantity = query.value(4).toInt();
            entry.serviceItem = query.value(5).toInt();
            screen.productButtonItems.append(entry);
        }
    }

    const int entries = screen.productButtonItems.size();
    screen.buttonPageCount = pagesFor(entries, screen.buttonsPerPage);
    // The end index is exclusive: with 20 entries and 16 a page this builds entries 0 to 15.
    createPage(screen.productButtonItems, 0, std::min(screen.buttonsPerPage, entries));
    screen.buttonPage = 1;
    showPageLabel();
}

void ProductButtons::showCategory()
{
    const int row = ui.comboCategory->currentIndex();
    // The category id sits in column 0 of the combo box's model, which need not be the column it
    // displays. With nothing selected the index is invalid and the id becomes 0.
    const int categoryId = ui.comboCategory->model()->index(row, 0).data().toInt();
    screen.categoryButtonItems.clear();
    for (const ProductButtonEntry& entry : qAsConst(screen.productButtonItems)) {
        if (entry.categoryId == categoryId) {
            screen.categoryButtonItems.append(entry);
        }
    }
    const int entries = screen.categoryButtonItems.size();
    screen.categoryPageCount = pagesFor(entries, screen.buttonsPerPage);
    createPage(screen.categoryButtonItems, 0, std::min(screen.buttonsPerPage, entries));
    screen.categoryPage = 1;
    showPageLabel();
}

bool ProductButtons::categorySelected() const
{
    return ui.comboCategory->currentIndex() != -1;
}

void ProductButtons::showPageLabel()
{
    if (categorySelected()) {
        ui.labelFavPages->setText(CPOS::tr("Category Page %1 of %2 ").arg(screen.categoryPage).arg(screen.categoryPageCount));
    } else {
        ui.labelFavPages->setText(CPOS::tr("Page %1 of %2 ").arg(screen.buttonPage).arg(screen.buttonPageCount));
    }
}

void ProductButtons::nextPage()
{
    const bool category = categorySelected();
    const QList<ProductButtonEntry>& items = category ? screen.categoryButtonItems : screen.productButtonItems;
    // A reference, so the assignment at the end updates the counter of the list being paged and
    // leaves the other one alone.
    int& page = category ? screen.categoryPage : screen.buttonPage;
    const int pageCount = category ? screen.categoryPageCount : screen.buttonPageCount;
    const int next = page + 1;
    if (next > pageCount) {
        return;
    }
    // Pages count from 1, so the current page number times the page size is the first entry of the
    // next page. With 40 entries at 16 a page, going from page 2 to 3 builds 32 up to, but not
    // including, 40.
    createPage(items, screen.buttonsPerPage * page, std::min(screen.buttonsPerPage * next, int(items.size())));
    page = next;
    showPageLabel();
}

void ProductButtons::previousPage()
{
    const bool category = categorySelected();
    const QList<ProductButtonEntry>& items = category ? screen.categoryButtonItems : screen.productButtonItems;
    int& page = category ? screen.categoryPage : screen.buttonPage;
    const int previous = page - 1;
    if (previous < 1) {
        return;
    }
    // Going back from page 3 at 16 a page makes previous 2 and builds entries 16 to 31.
    createPage(items, screen.buttonsPerPage * (previous - 1),
               std::min(screen.buttonsPerPage * previous, int(items.size())));
    page = previous;
    showPageLabel();
}

void ProductButtons::clear()
{
    PosButtonStyle::clearGrid(grid());
}

void ProductButtons::createPage(const QList<ProductButtonEntry>& items, int first, int last)
{
    clear();
    QGridLayout* layout = grid();
    const int columns = screen.buttonColumns;
    // The rule comes with its brace still open; each use below has to close it.
    const QString sizeRule = PosButtonStyle::sizeRule(screen.buttonSize);
    const QString placeholder = ProductPicture::placeholderPath();

    // Each row of buttons takes two grid rows, the lower one for names. With 4 columns, k = 5
    // falls in group 1, column 1: the button goes to grid row 2 and its name to row 3. A name that
    // is not shown is deleted, since it would otherwise remain a child of the screen.
    auto place = [&](CPosButton* button, QLabel* name, int k) {
        const int group = k / columns;
        layout->addWidget(button, 2 * group, k % columns);
        if (screen.showNamesUnderButtons) {
            layout->addWidget(name, 2 * group + 1, k % columns);
        } else {
            delete name;
        }
    };

    int k = 0;
    for (int i = first; i < last && i < items.size(); ++i, ++k) {
        const ProductButtonEntry& entry = items.at(i);
        QString shortLabel = entry.label;
        // A cut label keeps 10 characters plus " ..", which is 13 again, so no name exceeds that
        // length; the full text moves to the tool tip.
        const bool shortened = shortLabel.size() > 13;
        if (shortened) {
            shortLabel = shortLabel.left(10) + QStringLiteral(" ..");
        }
        auto* button = new CPosButton(QString(), entry.code, &screen);
        // A click must not take the keyboard focus away from the field that has it.
        button->setFocusPolicy(Qt::NoFocus);
        auto* name = new QLabel(shortLabel, &screen);
        name->setAlignment(Qt::AlignHCenter);
        if (shortened) {
            button->setToolTip(entry.label);
            name->setToolTip(entry.label);
        }

        QString style = PosButtonStyle::rowRule(k / columns, screen.buttonSize);
        QString imageFile = entry.imageFile;
        const bool outOfStock = entry.serviceItem == 0 && entry.totalQuantity <= 0;
        // Clearing the picture name sends the entry to the text branch below, so the product's
        // name appears over the stamp instead of its picture.
        if (outOfStock) {
            imageFile.clear();
            style = sizeRule + QStringLiteral(" border-image:url(") + OUT_OF_STOCK_STAMP + QStringLiteral("); }");
            button->setToolTip(entry.label);
            name->setToolTip(entry.label);
        }
        // A stored placeholder path counts as having no picture, so the button shows the name.
        if (!imageFile.isEmpty() && imageFile != placeholder) {
            // The picture goes on the inner label as a pixmap: a stored path
            // never becomes part of a style sheet.
            QString path = ProductPicture::lookupPath(imageFile, screen.imagesFolder);
            // With no images folder set, a relative path is resolved against the working
            // directory.
            if (screen.imagesFolder.isEmpty()) {
                path = QFileInfo(path).absoluteFilePath();
            }
            if (QFileInfo::exists(path)) {
                style = sizeRule + QStringLiteral("}");
                ProductPicture::showOnLabel(button->label, path);
            } else {
                button->label->setText(CPOS::tr("IMAGE NOT FOUND"));
            }
        } else {
            if (outOfStock) {
                button->label->setStyleSheet(QStringLiteral("QLabel {color: black; font-size:14px;}"));
            }
            button->label->setText(entry.label.toUpper());
        }
        button->setStyleSheet(style + PosButtonStyle::fixedRules());
        place(button, name, k);
        QObject::connect(button, &QPushButton::clicked, &screen, &CPOS::PosButtonClicked);
    }

    // k carries on from the loop above, so a page with 10 products out of 16 gets 6 fillers and
    // the grid keeps its shape. Their clicks are not connected to PosButtonClicked, although the
    // buttons stay enabled.
    for (; k < screen.buttonsPerPage; ++k) {
        auto* button = new CPosButton(QString(), QStringLiteral("NOCODE"), &screen);
        button->setFocusPolicy(Qt::NoFocus);
        button->label->setText(CPOS::tr("UNUSED").toUpper());
        button->setStyleSheet(PosButtonStyle::rowRule(k / columns, screen.buttonSize) + PosButtonStyle::fixedRules());
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setEnabled(true);
        auto* name = new QLabel(CPOS::tr("UNUSED"), &screen);
        name->setStyleSheet(QStringLiteral(" QLabel { font-size: 10px; } "));
        name->setAlignment(Qt::AlignHCenter);
        place(button, name, k);
    }
    layout->update();
    ui.scrollAreaPosButtonsContents->updateGeometry();
    ui.tabWidget->updateGeometry();
}
