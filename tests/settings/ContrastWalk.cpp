/*
 * Reads contrast from the pixels a window paints, not from palettes or style sheets. measure()
 * grabs the window into `image` and hands the window and its descendants to measureWidget(), which
 * works out by widget class where a text or an unchecked indicator is drawn. text() and
 * indicator() take these rectangles, drop those not wholly in view, map the rest to window
 * coordinates and compare the ratio with the minimum. `window`, `name` and `image` are set by
 * measure() and used by the later steps. Counts and lists are not cleared, so several windows add
 * up in one walk.
 */
#include "ContrastWalk.h"

#include "Artifacts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance, from 0 for black to 1 for white. Each channel is made linear first: values
// up to 10 of 255 (0.0392) are divided by 12.92, and from 11 (0.0431) on the power curve applies.
double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

QRgb pixelAt(const QImage& image, int x, int y)
{
    // Needs four bytes per pixel, which measure() ensures by converting to RGB32. The top byte
    // carries no colour there, so it is set to opaque to keep equal colours equal as hash keys. x
    // and y are not checked here; text() and indicator() keep to the image beforehand.
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] | 0xff000000u;
}

// Counts exact colours. In a tie the one met first in the hash wins, which is no fixed order; an
// empty area gives 0.
QRgb mostFrequent(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[pixelAt(image, x, y)];
        }
    }
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    return most;
}

double strongestAgainst(const QImage& image, const QRect& area, QRgb against)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, ContrastWalk::contrast(pixelAt(image, x, y), against));
        }
    }
    return best;
}

// Strips markup, so that a label of tags without words counts as empty and is skipped by text().
QString plain(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText().trimmed() : text.trimmed();
}

// A row or column a table or tree view does not show.
bool isHidden(QAbstractItemView* view, int row, int column)
{
    if (auto* table = qobject_cast<QTableView*>(view)) {
        return table->isRowHidden(row) || table->isColumnHidden(column);
    }
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        return tree->isRowHidden(row, view->rootIndex()) || tree->isColumnHidden(column);
    }
    if (auto* list = qobject_cast<QListView*>(view)) {
        return list->isRowHidden(row);
    }
    return false;
}

// A view's viewport is named by its view.
QString describe(QWidget* widget, const QString& shown)
{
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget->parentWidget())) {
        if (view->viewport() == widget) {
            widget = view;
        }
    }
    // At most 40 characters of the text are kept, so an entry in `known` that quotes more of it
    // never matches.
    return QStringLiteral("%1 %2 '%3'")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), shown.left(40));
}

}

double ContrastWalk::contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the division defined for black. Black on white gives 1.05 / 0.05 = 21 and two
    // equal colours give 1, whichever comes first.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ContrastWalk::measure(QWidget* top, const QString& shotName)
{
    window = top;
    name = shotName;
    image = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(Artifacts::path(shotName + QStringLiteral(".png")), "PNG");
    // Widgets are measured at the device-independent size the grab was taken at.
    if (image.size() != top->size()) {
        // A grab of 1600 x 1200 for a window of 800 x 600 is brought back to widget coordinates.
        // The default fast scaling picks pixels and blends none, so no new colours come in.
        image = image.scaled(top->size());
    }
    measureWidget(top);
    const QList<QWidget*> children = top->findChildren<QWidget*>();
    for (QWidget* child : children) {
        measureWidget(child);
    }
}

double ContrastWalk::textContrast(const QRect& area) const
{
    // The commonest colour is taken as the background, since glyphs usually cover the smaller part
    // of their box. Smoothed edges lie between the two colours, so the strongest pixel is the one
    // nearest to the true text colour.
    return strongestAgainst(image, area, mostFrequent(image, area));
}

double ContrastWalk::indicatorContrast(const QRect& indicatorArea, const QRect& around) const
{
    // The background comes from the surroundings here, since the indicator's own fill may be the
    // commonest colour inside its box.
    return strongestAgainst(image, indicatorArea, mostFrequent(image, around));
}

// `area` in the widget's coordinates, clipped to what is seen of it.
void ContrastWalk::text(QWidget* widget, const QRect& area, const QString& shown)
{
    // Only what is seen whole: a text scrolled half out of view is read once scrolled in.
    const QRect seen = area.intersected(widget->visibleRegion().boundingRect());
    // A label of 100 x 20 with 12 rows in view gives a `seen` of 100 x 12, which differs from
    // `area`, so it is neither measured nor counted.
    if (shown.isEmpty() || seen != area || seen.width() < 4 || seen.height() < 4) {
        return;
    }
    const QRect inWindow = QRect(widget->mapTo(window, seen.topLeft()), seen.size()).intersected(image.rect());
    if (inWindow.width() < 4 || inWindow.height() < 4) {
        return;
    }
    ++texts;
    const double ratio = textContrast(inWindow);
    // A ratio of exactly 4.5 passes. The printed figure is rounded, so 4.496 is reported as 4.50.
    if (ratio < textMinimum) {
        const QString what = describe(widget, shown);
        // A prefix match: `QLabel note` also covers a label named `noteTwo`, while `QLabel note '`
        // covers the one name.
        const bool isKnown = std::any_of(known.cbegin(), known.cend(),
                                         [&what](const QString& entry) { return what.startsWith(entry); });
        if (isKnown) {
            knownSeen << QStringLiteral("%1: %2 %3").arg(name, what).arg(ratio, 0, 'f', 2);
        } else {
            findings << QStringLiteral("%1: %2 %3").arg(name, what).arg(ratio, 0, 'f', 2);
        }
    }
}

void ContrastWalk::indicator(QWidget* widget, const QRect& area, const QRect& around, const QString& label)
{
    const QRect visible = widget->visibleRegion().boundingRect();
    // An indicator cut off at an edge is not judged. The surroundings may be clipped, as they only
    // supply the background.
    if (!visible.contains(area)) {
        return;
    }
    const QRect indicatorInWindow(widget->mapTo(window, area.topLeft()), area.size());
    const QRect aroundInWindow =
        QRect(widget->mapTo(window, around.topLeft()), around.size()).intersected(image.rect());
    if (!image.rect().contains(indicatorInWindow) || aroundInWindow.isEmpty()) {
        return;
    }
    ++indicators;
    const double ratio = indicatorContrast(indicatorInWindow, aroundInWindow);
    if (ratio < indicatorMinimum) {
        (platformIndicators ? knownSeen : findings)
            << QStringLiteral("%1: unchecked %2 %3").arg(name, describe(widget, label)).arg(ratio, 0, 'f', 2);
    }
}

// Handles one widget and leaves its children to measure(), which passes them here in turn. The
// order of the casts matters for QHeaderView: it is a QAbstractItemView too and has to be caught
// before that branch.
void ContrastWalk::measureWidget(QWidget* widget)
{
    // A dialog or popup parented to the window is among its descendants, but it is a window of its
    // own and not in the grab.
    if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window
        || widget->visibleRegion().isEmpty()) {
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->pixmap(Qt::ReturnByValue).isNull()) {
            return;
        }
        text(label, label->contentsRect(), plain(label->text()));
        return;
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        // initFrom() fills in what widgets have in common, such as rectangle, palette and enabled
        // state. Text and check state are added by hand before the style is asked for positions.
        option.initFrom(box);
        option.text = box->text();
        option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
        text(box, box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box), plain(box->text()));
        if (!box->isChecked()) {
            indicator(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box), box->rect(),
                      box->text());
        }
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        option.state |= radio->isChecked() ? QStyle::State_On : QStyle::State_Off;
        text(radio, radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio),
             plain(radio->text()));
        if (!radio->isChecked()) {
            indicator(radio, radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio),
                      radio->rect(), radio->text());
        }
        return;
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty()
            && (tool->toolButtonStyle() != Qt::ToolButtonFollowStyle || tool->icon().isNull())) {
            text(tool, tool->rect().adjusted(2, 2, -2, -2), plain(tool->text()));
        }
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // The inset keeps the frame out: a dark border pixel would count as the strongest contrast
        // and hide a pale caption.
        text(button, button->rect().adjusted(3, 3, -3, -3), plain(button->text()));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        text(edit, edit->contentsRect().adjusted(2, 2, -2, -2), edit->displayText().trimmed());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The line edit of an editable box is a child widget and gets measured as a QLineEdit.
        if (!combo->isEditable()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            text(combo,
                 combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo),
                 combo->currentText().trimmed());
        }
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (!group->title().isEmpty()) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            // The style makes room for the check box beside the title only when that control is
            // named in the option.
            if (group->isCheckable()) {
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            }
            text(group, group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group),
                 group->title().trimmed());
        }
        return;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i)) {
                text(tabs, tabs->tabRect(i).adjusted(3, 3, -3, -3), plain(tabs->tabText(i)));
            }
        }
        return;
    }
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        QAbstractItemModel* model = header->model();
        if (!model) {
            return;
        }
        const bool horizontal = header->orientation() == Qt::Horizontal;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) {
                continue;
            }
            // `section` is the logical index, which headerData() expects too, so moved columns
            // keep their titles. A section at 120, 80 wide in a header 24 high, is read at 123, 3
            // with a size of 74 x 18.
            const int at = header->sectionViewportPosition(section);
            const QRect cell = horizontal ? QRect(at, 0, header->sectionSize(section), header->height())
                                          : QRect(0, at, header->width(), header->sectionSize(section));
            text(header->viewport(), cell.adjusted(3, 3, -3, -3),
                 model->headerData(section, header->orientation()).toString().trimmed());
        }
        return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        QAbstractItemModel* model = view->model();
        if (!model) {
            return;
        }
        QWidget* viewport = view->viewport();
        const QRect shown = viewport->rect();
        // At most the first 200 rows under the root index are visited; children of tree rows are
        // not.
        const int rows = std::min(model->rowCount(view->rootIndex()), 200);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                if (isHidden(view, row, column)) {
                    continue;
                }
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QRect cell = view->visualRect(index);
                if (!cell.intersects(shown)) {
                    continue;
                }
                text(viewport, cell.adjusted(2, 2, -2, -2), index.data(Qt::DisplayRole).toString().trimmed());
                const QVariant state = index.data(Qt::CheckStateRole);
                // isValid() is needed because an item without a check state gives an empty
                // variant, whose toInt() is 0, the same as Qt::Unchecked.
                if ((index.flags() & Qt::ItemIsUserCheckable) && state.isValid()
                    && state.toInt() == Qt::Unchecked && (index.flags() & Qt::ItemIsEnabled)) {
                    QStyleOptionViewItem option;
                    option.initFrom(viewport);
                    // initFrom() has set the whole viewport as the rectangle, but the style has to
                    // lay out this one cell.
                    option.rect = cell;
                    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
                    option.checkState = Qt::Unchecked;
                    option.text = index.data(Qt::DisplayRole).toString();
                    const QRect box =
                        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
                    indicator(viewport, box, cell, option.text);
                }
            }
        }
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        // The viewport is judged as one area, so a single ratio stands for all the text in view.
        text(rich->viewport(), rich->viewport()->rect().adjusted(2, 2, -2, -2), rich->toPlainText().trimmed());
        return;
    }
    if (auto* plainEdit = qobject_cast<QPlainTextEdit*>(widget)) {
        text(plainEdit->viewport(), plainEdit->viewport()->rect().adjusted(2, 2, -2, -2),
             plainEdit->toPlainText().trimmed());
    }
}
