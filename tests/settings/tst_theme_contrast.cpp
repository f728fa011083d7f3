#include "Artifacts.h"
#include "CAppContext.h"
#include "CPOS.h"
#include "PosFixture.h"
#include "RecordingMainWindow.h"
#include "SettingsDialog.h"
#include "SettingsFixture.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {

// Relative luminance and contrast ratio of two colours, as WCAG defines them.
double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of `area` in `image`.
QRgb background(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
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

// The strongest contrast of any pixel of `area` against `against`.
double strongest(const QImage& image, const QRect& area, QRgb against)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, contrast(image.pixel(x, y), against));
        }
    }
    return best;
}

QRect areaIn(QWidget* window, QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// Where an unchecked check box or radio button draws its indicator.
QRect indicatorRect(QAbstractButton* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.state |= QStyle::State_Off;
    const bool radio = qobject_cast<QRadioButton*>(box);
    return box->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                        &option, box);
}

// The indicator against the colour around it.
double indicatorContrast(QWidget* window, const QImage& image, QAbstractButton* box)
{
    const QRgb around = background(image, areaIn(window, box, box->rect()));
    return strongest(image, areaIn(window, box, indicatorRect(box)), around);
}

}

// In every theme the program offers, the sales screen's number boxes show
// their text and an unchecked box or radio button can be seen.
class TestThemeContrast : public QObject
{
    Q_OBJECT

    RecordingMainWindow mainWindow;

    static bool applyTheme(const QString& theme)
    {
        QString sheet;
        if (theme != QLatin1String("none")) {
            QFile file(theme == QLatin1String("dark") ? QStringLiteral(":/resources/stylesheets/WindowsStyleSheet.txt")
                                                      : QStringLiteral(":/resources/stylesheets/WindowsStyleSheetLight.txt"));
            if (!file.open(QIODevice::ReadOnly)) {
                return false;
            }
            sheet = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{FONT-SIZE}"), QStringLiteral("14"));
        }
        qApp->setStyleSheet(sheet);
        CAppContext::instance()->settings->setValue(QStringLiteral("theme"),
                                                    theme == QLatin1String("none") ? QStringLiteral("no_theme") : theme);
        return true;
    }

private slots:
    void initTestCase()
    {
        SettingsFixture::reset(&mainWindow);
        PosFixture::resetSettings();
        QVERIFY(PosFixture::createSqliteDatabases(TestEnvironment::root() + QStringLiteral("/data")));
    }

    void cleanup() { qApp->setStyleSheet(QString()); }

    void themes_data()
    {
        QTest::addColumn<QString>("theme");
        // The least contrast of an unchecked box against its surroundings:
        // the program's themes draw a clear frame; without a theme the
        // platform style draws its own lighter one.
        QTest::addColumn<double>("boxContrast");
        QTest::newRow("dark") << QStringLiteral("dark") << 3.0;
        QTest::newRow("light") << QStringLiteral("light") << 3.0;
        QTest::newRow("none") << QStringLiteral("none") << 1.5;
    }

    void salesScreenNumberBoxes_data() { themes_data(); }

    void salesScreenNumberBoxes()
    {
        QFETCH(QString, theme);
        QVERIFY(applyTheme(theme));
        auto screen = PosFixture::makeScreen();
        screen->resize(1354, 727);
        QVERIFY(PosFixture::showActive(screen.get()));
        const QStringList boxes = {"lineEditItems", "lineEditDiscount", "lineEditAbsDiscount", "lineEditSubItems",
                                   "lineEditAdjustment", "lineEditPaid", "lineEditTotal", "lineEditChange"};
        for (const QString& name : boxes) {
            screen->findChild<QLineEdit*>(name)->setText(QStringLiteral("8888"));
        }
        const QImage image = screen->grab().toImage();
        image.save(Artifacts::path(QStringLiteral("sales_screen_%1.png").arg(theme)), "PNG");
        QStringList unreadable;
        auto check = [&](QWidget* widget) {
            const QRect inner = areaIn(screen.get(), widget, widget->rect().adjusted(4, 4, -4, -4));
            const double ratio = strongest(image, inner, background(image, inner));
            if (ratio < 4.5) {
                unreadable << QStringLiteral("%1 %2").arg(widget->objectName()).arg(ratio, 0, 'f', 2);
            }
        };
        for (const QString& name : boxes) {
            check(screen->findChild<QLineEdit*>(name));
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
    }

    void uncheckedBoxes_data() { themes_data(); }

    void uncheckedBoxes()
    {
        QFETCH(QString, theme);
        QFETCH(double, boxContrast);
        QVERIFY(applyTheme(theme));
        SettingsDialog dialog(nullptr);
        dialog.resize(1100, 700);
        QVERIFY(PosFixture::showActive(&dialog));
        QStringList invisible;
        int seen = 0;
        for (const int row : {0, 6}) {
            SettingsFixture::showRow(dialog, row);
            QApplication::processEvents();
            const QImage image = dialog.grab().toImage();
            image.save(Artifacts::path(QStringLiteral("settings_%1_row%2.png").arg(theme).arg(row)), "PNG");
            for (QAbstractButton* box : dialog.findChildren<QAbstractButton*>()) {
                if (!(qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)) || !box->isVisible()
                    || box->isChecked() || !box->isEnabled()) {
                    continue;
                }
                const QRect indicator = indicatorRect(box);
                if (box->visibleRegion().intersected(indicator) != QRegion(indicator)) {
                    continue; // scrolled out of view
                }
                ++seen;
                const double ratio = indicatorContrast(&dialog, image, box);
                if (ratio < boxContrast) {
                    invisible << QStringLiteral("%1 %2").arg(box->objectName()).arg(ratio, 0, 'f', 2);
                }
            }
        }
        QVERIFY(seen > 0);
        QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(QStringLiteral(", "))));
    }
};

CORVALO_TEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
