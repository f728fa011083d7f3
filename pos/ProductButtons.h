#pragma once

#include "ProductButtonEntry.h"

#include <QList>
#include <QString>

class CPOS;
class QGridLayout;

namespace Ui {
class CPOS;
}

// The "Product Buttons" page of the sales screen: the stock rows marked for
// the screen as a square grid of buttons, one page at a time, narrowed by
// category. The lists and page counters are the screen's members.
class ProductButtons
{
public:
    ProductButtons(CPOS& screen, Ui::CPOS& form);

    // Reads the listed stock rows into productButtonItems (appended) and
    // shows page 1 of all products.
    void load();
    // The entries [first, last) of `items` as buttons, then fillers to the
    // end of the page.
    void createPage(const QList<ProductButtonEntry>& items, int first, int last);
    // Takes every widget out of the grid and deletes it.
    void clear();
    // The combo's category: its entries and page 1.
    void showCategory();
    void nextPage();
    void previousPage();

private:
    // The list, page and page count the page keys work on: the category's
    // while one is selected, else all products.
    bool categorySelected() const;
    void showPageLabel();
    QGridLayout* grid() const;

    CPOS& screen;
    Ui::CPOS& ui;
};
