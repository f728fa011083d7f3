/*
 * Shows the customer a welcome page, then the item just entered, then the payment, by switching
 * the pages of one stacked widget. Texts, image folder and precision are read from the settings
 * once, in the constructor, and later calls use those copies. A one-second timer runs beside the
 * pages and removes the drag hint after its countdown. The window position is read on creation and
 * written back on destruction, so the shared settings object must outlive the window.
 */
#include "CustomerScreen.h"

#include "ui_CustomerScreen.h"

#include "CAppContext.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QScroller>
#include <QSettings>
#include <QTimer>

#include <cmath>
#include <QLCDNumber>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QWidget>
#include <QVariant>

namespace {
// A path in the program's own resources, so the fallback picture does not depend on the disk.
const char* const DEFAULT_PICTURE = ":/resources/images/inventory.png";
const int HINT_SECONDS = 15;

// The digit count is set first so that a long amount fits: "1,234.50" has 8 characters and gets 9
// places.
void showAmount(QLCDNumber* lcd, const QString& text)
{
    lcd->setDigitCount(text.size() + 1);
    lcd->display(text);
}
}

CustomerScreen::CustomerScreen(QWidget* parent) : QDialog(parent), ui(new Ui::CustomerScreen)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::LeftMouseButtonGesture);
    ui->stackedWidget->setCurrentIndex(0);

    QSettings* settings = CAppContext::instance()->settings;
    imagesFolder = settings->value(QStringLiteral("IMAGES_FOLDER"), QString()).toString();
    welcomeMessage = settings->value(QStringLiteral("display_welcome_msg"), tr("Welcome to My Store!")).toString();
    thankYouMessage = settings->value(QStringLiteral("display_thankyou_msg"), tr("Thank You!")).toString();
    finalAmountPrecision = settings->value(QStringLiteral("final_amount_precision"), QStringLiteral("2")).toInt();

    // Without a stored position, as on a first start, the placement is left to the window system.
    if (settings->contains(QStringLiteral("CUST_SCREEN_X"))) {
        move(settings->value(QStringLiteral("CUST_SCREEN_X"), 0).toInt(),
             settings->value(QStringLiteral("CUST_SCREEN_Y"), 0).toInt());
    }

    messageTimer = new QTimer(this);
    connect(messageTimer, &QTimer::timeout, this, &CustomerScreen::HideMessageBox);
    messageTimer->start(1000);

    // The rule is appended, so the styles from the form stay in force.
    if (CAppContext::instance()->theme() == QLatin1String("dark")) {
        ui->label_welcome->setStyleSheet(ui->label_welcome->styleSheet() + QStringLiteral(" QLabel{ color: white; }"));
    }
}

CustomerScreen::~CustomerScreen()
{
    QSettings* settings = CAppContext::instance()->settings;
    settings->setValue(QStringLiteral("CUST_SCREEN_X"), pos().x());
    settings->setValue(QStringLiteral("CUST_SCREEN_Y"), pos().y());
    delete ui;
}

void CustomerScreen::HideMessageBox()
{
    ++messageTicks;
    ui->label_customer_screen_msg->setText(
        tr("This is a customer display screen. You can drag this screen to second display. \n\nThis message will "
           "disappear in %1 seconds")
            .arg(HINT_SECONDS - messageTicks));
    // The first tick shows 14 seconds and the fifteenth hides the label. The timer is released
    // with deleteLater() because this slot runs inside the timer's own signal; the null pointer
    // keeps a later call from touching it.
    if (messageTicks >= HINT_SECONDS && messageTimer) {
        messageTimer->stop();
        messageTimer->deleteLater();
        messageTimer = nullptr;
        ui->label_customer_screen_msg->hide();
    }
}

void CustomerScreen::showItem(QString name, QString quantity, QString price, QString total, QString picturePath)
{
    ui->stackedWidget->setCurrentIndex(1);
    ui->label_name->setText(name);
    ui->label_qty->setText(tr("Qty X ") + quantity);

    // The picture is loaded as a pixmap: a path is never pasted into a style sheet.
    QString file = QString::fromLatin1(DEFAULT_PICTURE);
    // With an image folder set, just the file name of the stored path counts: "C:/pics/tea.png" is
    // looked up as "tea.png" in that folder, and the default picture stands in when it is not
    // there. Without a folder the path is used as given.
    if (!picturePath.isEmpty()) {
        if (imagesFolder.isEmpty()) {
            file = picturePath;
        } else {
            const QString inFolder = imagesFolder + QLatin1Char('/') + QFileInfo(picturePath).fileName();
            if (QFile::exists(inFolder)) {
                file = inFolder;
            }
        }
    }
    const QPixmap picture(file);
    // A file that is missing or is no image loads as a null pixmap. Clearing the label keeps the
    // previous item's picture from staying beside the new name.
    if (picture.isNull()) {
        ui->label_image->clear();
    } else {
        ui->label_image->setPixmap(
            picture.scaled(ui->label_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    showAmount(ui->lcd_item_price, price);
    showAmount(ui->lcd_product_total, total);
    showAmount(ui->lcd_total, total);
}

// `due` has to be written in the application's locale, since its sign picks the caption. "-3.50"
// is shown as "Change" with 3.50, and an exact payment as a change of zero; a positive amount
// keeps its text.
void CustomerScreen::showPayment(QString paid, QString due)
{
    const QLocale& locale = *CAppContext::instance()->locale;
    const double amountDue = locale.toDouble(due);
    QString dueText = due;
    if (amountDue <= 0) {
        ui->label_due->setText(tr("Change"));
        dueText = locale.toString(std::fabs(amountDue), 'f', finalAmountPrecision);
    } else {
        ui->label_due->setText(tr("Due"));
    }
    ui->stackedWidget->setCurrentIndex(2);
    showAmount(ui->lcd_paid, paid);
    showAmount(ui->lcd_due, dueText);
    ui->label_thank_you->setText(thankYouMessage);
}
