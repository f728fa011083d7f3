/*
 * Runs the dialog that designs one barcode label on screen, prints sheets of labels, or makes
 * login and customer cards. The constructor fills the printing boxes from a table view and
 * restores the saved layout; edits then reach refreshPreview() through slots, and labelPrinter
 * draws the picture. on_pushOk_clicked() reads the boxes line by line, checks codes and layout,
 * and only then has the sheet written and opened. previewEnabled holds back drawing while widgets
 * are set in bulk. The card setup methods run after construction and hide group_mode_selection,
 * which other methods read as the sign of card use.
 */
#include "BarcodeSettings.h"
#include "ui_BarcodeSettings.h"

#include "BarcodeSymbologies.h"
#include "CAppContext.h"
#include "ErrorDialog.h"
#include "MainWindow.h"
#include "Progress.h"

#include <QAbstractProxyModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QScroller>
#include <QSettings>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QModelIndex>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QVariant>

namespace {

// Must match a name in barcodeSymbologies() exactly, because the combo box is searched for this
// text. It is the fallback for a missing bc_type setting and the type of both cards.
const QString kDefaultType = QStringLiteral("CODE128");

QWidget* mainWindowWidget()
{
    return CAppContext::instance()->mainWindow;
}

// One line per entry, joined by newlines.
QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A null view leaves the printing boxes for the user to fill. productMode picks which columns are
// read and turns prices off.
BarcodeSettings::BarcodeSettings(QWidget* parent, QTableView* view, QSqlQueryModel* model, bool productMode)
    : CorvaloDialog(parent), ui(new Ui::BarcodeSettings)
{
    // setupUi() also connects the on_... slots by widget and signal name, so renaming a widget in
    // the form without its slot silently cuts the connection at compile time.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QScroller::grabGesture(ui->scrollArea->viewport(), QScroller::TouchGesture);
    QScroller::grabGesture(ui->scrollAreaPrinting->viewport(), QScroller::TouchGesture);
    // Filling the combo box and loading the settings below fire change signals; this keeps them
    // from drawing a half-configured label.
    previewEnabled = false;
    loginCardMode = false;

    ui->groupPrinting->hide();
    ui->scrollAreaPrinting->hide();
    ui->group_customer_message->hide();
    ui->groupDesign->show();
    ui->pushCopyLabel->show();
    ui->spin_text_length->setEnabled(false);
    UpdateBarCodeArea();

    if (view && view->model()) {
        fillFromTable(view, model, productMode);
    }

    // The combo box has to be full before loadSettings(), which looks for the stored type among
    // its entries. symbologyIds later turns the chosen name into the number labelPrinter takes.
    for (const auto& symbology : barcodeSymbologies()) {
        ui->comboTypes->addItem(symbology.first);
        symbologyIds.insert(symbology.first, symbology.second);
    }
    loadSettings();

    // Product rows carry no price, so a price can neither be typed into the box nor ticked for the
    // sheet.
    if (productMode) {
        ui->checkPrintProductPrice->setChecked(false);
        ui->checkPrintProductPrice->setEnabled(false);
        ui->textPricesValues->setEnabled(false);
    }

    previewEnabled = true;
    // The delay lets a caller run setupLoginCard() or setupCustomerCard() first; ShowMessage()
    // then finds the mode group hidden and stays silent. Qt drops the call if the dialog is
    // destroyed within that second.
    QTimer::singleShot(1000, this, &BarcodeSettings::ShowMessage);
    showMaximized = true;
}

BarcodeSettings::~BarcodeSettings()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

// Turns each shown row into one line per box, so that line n of the codes, names, details and
// prices belongs to the same label. Rows follow the view's sorting and filtering, not the order of
// the query.
void BarcodeSettings::fillFromTable(QTableView* view, QSqlQueryModel* model, bool productMode)
{
    QAbstractItemModel* shown = view->model();
    // SQL models load long results in batches; without fetching the rest first, rowCount() would
    // miss the tail.
    while (shown->canFetchMore(QModelIndex())) {
        shown->fetchMore(QModelIndex());
    }
    // Records come from the query model; a view that shows it without a
    // proxy reads it directly.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    auto* records = model ? model : qobject_cast<QSqlQueryModel*>(proxy ? proxy->sourceModel() : shown);
    // With neither a model passed in nor a query model behind the view there are no records to
    // read, and the boxes stay as they are.
    if (!records) {
        return;
    }
    const int decimals = appSettings()->value("decimal_places", 2).toInt();
    const QLocale locale = CAppContext::instance()->locale ? *CAppContext::instance()->locale : QLocale();

    QStringList codes;
    QStringList names;
    QStringList details;
    QStringList prices;
    const int rows = shown->rowCount();
    for (int i = 0; i < rows; ++i) {
        // Only the row of this index is used; column 3 merely has to exist in the shown model for
        // the proxy to map it.
        const QModelIndex index = shown->index(i, 3);
        // A sorted or filtered proxy numbers its rows differently from the query. If record 7 is
        // shown first, i is 0 but sourceRow is 7.
        const int sourceRow = proxy && proxy->sourceModel() ? proxy->mapToSource(index).row() : i;
        const QSqlRecord record = records->record(sourceRow);
        const auto text = [&record](const char* field) { return record.value(QLatin1String(field)).toString(); };
        if (productMode) {
            // simplified() also turns inner line breaks into blanks, so a code can not spill into
            // the next line and shift the codes against the names.
            codes << text("PRODUCT_CODE").simplified();
            names << text("NAME").simplified();
            details << text("tbl_2_1_name_5") + ' ' + text("tbl_2_2_name_4") + ' ' + text("tbl_2_3_name_3");
        } else {
            codes << text("BAR_CODE").simplified();
            names << text("P_NAME").simplified();
            details << text("A1_NAME") + ' ' + text("A2_NAME") + ' ' + text("A3_NAME");
            // The label shows the price with tax: a SALE_PRICE of 200 at a TAX_RATE of 18 gives
            // 200 * 1.18 = 236. A NULL rate reads as 0 and leaves the price unchanged.
            const double price = record.value("SALE_PRICE").toDouble() * (1.0 + record.value("TAX_RATE").toDouble() / 100.0);
            prices << locale.toString(price, 'f', decimals);
        }
    }
    ui->textEditCodeValues->setPlainText(joined(codes));
    ui->textProductNames->setPlainText(joined(names));
    // Products carry no price: their box stays empty.
    ui->textPricesValues->setPlainText(productMode ? QString() : joined(prices));
    ui->text_details->setPlainText(joined(details));
}

// Restores what saveSettings() stored; a key not saved yet falls back to the number given here.
// Both methods must use the same keys. The spin boxes clamp values outside their range.
void BarcodeSettings::loadSettings()
{
    QSettings* settings = appSettings();
    const int typeIndex = ui->comboTypes->findText(settings->value("bc_type", kDefaultType).toString());
    // findText() gives -1 for a type that is not in the list; the first entry is taken then, so
    // that a symbology stays selected.
    ui->comboTypes->setCurrentIndex(typeIndex >= 0 ? typeIndex : 0);
    ui->spinHeight->setValue(settings->value("bc_height", 180).toInt());
    ui->spinWidth->setValue(settings->value("bc_width", 300).toInt());
    ui->spinSpacing->setValue(settings->value("bc_spacing", 10).toInt());
    ui->spinFontSize->setValue(settings->value("bc_font_size", 8).toInt());
    ui->spinQuantity->setValue(settings->value("bc_quantity", 1).toInt());
    ui->spin_top_margin->setValue(settings->value("bc_top_margin", 20).toInt());
    ui->spin_left_margin->setValue(settings->value("bc_left_margin", 5).toInt());
    ui->spin_HSpacing->setValue(settings->value("bc_HSpacing", 5).toInt());
    ui->spin_VSpacing->setValue(settings->value("bc_VSpacing", 25).toInt());
    ui->spinRowsPerPage->setValue(settings->value("bc_rows_per_page", 6).toInt());
    ui->spinColumnsPerPage->setValue(settings->value("bc_cols_per_page", 3).toInt());
    ui->spin_text_length->setValue(settings->value("bc_max_text_length", 25).toInt());
}

void BarcodeSettings::saveSettings()
{
    QSettings* settings = appSettings();
    // The name is stored rather than the index, so a reordered symbology list still restores the
    // same type.
    settings->setValue("bc_type", ui->comboTypes->currentText());
    settings->setValue("bc_height", ui->spinHeight->value());
    settings->setValue("bc_width", ui->spinWidth->value());
    settings->setValue("bc_spacing", ui->spinSpacing->value());
    settings->setValue("bc_font_size", ui->spinFontSize->value());
    settings->setValue("bc_quantity", ui->spinQuantity->value());
    settings->setValue("bc_top_margin", ui->spin_top_margin->value());
    settings->setValue("bc_left_margin", ui->spin_left_margin->value());
    settings->setValue("bc_HSpacing", ui->spin_HSpacing->value());
    settings->setValue("bc_VSpacing", ui->spin_VSpacing->value());
    settings->setValue("bc_rows_per_page", ui->spinRowsPerPage->value());
    settings->setValue("bc_cols_per_page", ui->spinColumnsPerPage->value());
    settings->setValue("bc_max_text_length", ui->spin_text_length->value());
    // Writes to storage now instead of waiting for Qt's own delayed write.
    settings->sync();
}

void BarcodeSettings::switchToDesignMode()
{
    ui->groupPrinting->hide();
    ui->scrollAreaPrinting->hide();
    ui->groupDesign->show();
    ui->pushCopyLabel->show();
    ui->spin_text_length->setEnabled(false);
    // Leaves a white area rather than a symbol; the next edit of a design field draws the label
    // again.
    UpdateBarCodeArea();
}

void BarcodeSettings::switchToPrintingMode()
{
    ui->scrollAreaPrinting->show();
    ui->groupPrinting->show();
    ui->groupDesign->hide();
    ui->pushCopyLabel->hide();
    ui->spin_text_length->setEnabled(true);
}

void BarcodeSettings::on_radioDesignMode_toggled(bool checked)
{
    // Changing the choice makes both radio buttons emit toggled, one of them with false. Only the
    // newly checked one may switch the widgets, or the two slots would undo each other.
    if (checked) {
        switchToDesignMode();
    }
}

void BarcodeSettings::on_radioPrintingMode_toggled(bool checked)
{
    if (checked) {
        switchToPrintingMode();
    }
}

// Draws one label from the design fields, asking for the name and price lines regardless of the
// print checkboxes, which only affect the sheet.
void BarcodeSettings::renderPreview()
{
    QString value = ui->lineCodeValue->text();
    if (loginCardMode) {
        // A login card encodes three fields parted by tabs: name ann, details till and password x1
        // become ann, tab, till, tab, x1. Cards already made keep the old layout if this changes.
        value = ui->lineProductName->text() + QLatin1Char('\t') + ui->line_product_details->text() +
                QLatin1Char('\t') + ui->lineCodeValue->text();
    }
    labelPrinter.renderPreview(ui->labelBarcodeImage, symbologyIds.value(ui->comboTypes->currentText()),
                               ui->spinSpacing->value(), ui->spinWidth->value(), ui->spinHeight->value(), value,
                               ui->lineProductName->text(), ui->linePrice->text(), true, true,
                               ui->spinFontSize->value(), ui->line_product_details->text());
}

void BarcodeSettings::refreshPreview()
{
    if (previewEnabled) {
        renderPreview();
    }
}

// Adds a second condition to refreshPreview(): while printing mode is chosen, edits to these
// fields leave the picture alone.
void BarcodeSettings::refreshDesignPreview()
{
    if (ui->radioDesignMode->isChecked()) {
        refreshPreview();
    }
}

void BarcodeSettings::on_lineCodeValue_textChanged(const QString&)
{
    // Skips the design mode check, so a new code is drawn whichever radio button is set.
    // onGenerateCustomerCode() depends on this slot for its drawing.
    refreshPreview();
}

void BarcodeSettings::on_comboTypes_currentTextChanged(const QString&)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_lineProductName_textChanged(const QString&)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_linePrice_textChanged(const QString&)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_line_product_details_textChanged(const QString&)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_spinHeight_valueChanged(int)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_spinWidth_valueChanged(int)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_spinSpacing_valueChanged(int)
{
    refreshDesignPreview();
}

void BarcodeSettings::on_spinFontSize_valueChanged(int)
{
    refreshDesignPreview();
}

void BarcodeSettings::UpdateBarCodeArea()
{
    // In card use the method stops here, so resizing the dialog does not wipe the card's symbol.
    if (ui->group_mode_selection->isHidden()) {
        return;
    }
    QPixmap blank(ui->labelBarcodeImage->size());
    blank.fill(Qt::white);
    ui->labelBarcodeImage->setPixmap(blank);
}

void BarcodeSettings::resizeEvent(QResizeEvent* event)
{
    CorvaloDialog::resizeEvent(event);
    UpdateBarCodeArea();
}

void BarcodeSettings::ShowMessage()
{
    if (ui->group_mode_selection->isHidden()) {
        return;
    }
    ErrorDialog tip(QStringLiteral("err_msg_54"), tr("Product and Stock Barcode Labels"),
                    tr("<p>With the help of Barcode designer, you can design  both <b>Product Code</b> based barcode "
                       "labels,  or <b>Stock Code</b> based labels. On scanning these codes in POS, system will auto "
                       "detect whether scanned items codes are based on <b>Product Code</b> or <b>Stock Code</b>.</p> "
                       "<p>If you scan product based barcode in POS, system will auto select the next available stock "
                       "of that product. Consider a case when you have multiple stocks of a product with different "
                       "codes and received dates. In that case it makes sense to design labels based on product "
                       "code.</p><p>On the other hand if you scan stock code based barcode in POS, only that "
                       "particular stock will be selected.</p>"),
                    mainWindowWidget(), false, true);
    tip.exec();
    UpdateBarCodeArea();
}

// Works in a fixed order: tip, gather, check, print, open, save. A failed check returns before
// printLabels() and before the settings are saved.
void BarcodeSettings::on_pushOk_clicked()
{
    ErrorDialog tip(
        QStringLiteral("err_msg_22"), tr("Barcode Generator"),
        tr("Barcode generator will generate the barcode labels sheet for the values entered in the available box on "
           "this screen. A PDF file will be generated containing all the barcode labels. Please save this file for "
           "printing. Adobe PDF reader is required for this purpose. Please install PDF reader. It can take few "
           "seconds to load the file after barcode generation. You can save this file to a different location, or "
           "simply print. After printing the barcodes, you can use these for the inventory or stock items. Barcode "
           "scanner will read these barcodes  and feed directly to Point of Sale module. You can use a scissors or a "
           "cutter for cutting the sheet into individual barcode labels, which you can paste to your inventory or "
           "stock items. You can also use sticker sheet for this purpose. "),
        mainWindowWidget(), false, false);
    tip.exec();

    // Design mode passes its one label through the same boxes as printing mode, overwriting any
    // list there, so everything below reads from one place. The quantity can still repeat the
    // label.
    if (ui->radioDesignMode->isChecked()) {
        ui->textProductNames->setPlainText(ui->lineProductName->text());
        ui->textEditCodeValues->setPlainText(ui->lineCodeValue->text());
        ui->textPricesValues->setPlainText(ui->linePrice->text());
        ui->text_details->setPlainText(ui->line_product_details->text());
        // An empty price or name unticks its print option, so the sheet is not asked for a line
        // without text.
        if (ui->linePrice->text().isEmpty()) {
            ui->checkPrintProductPrice->setChecked(false);
        }
        if (ui->lineProductName->text().isEmpty()) {
            ui->checkPrintProductName->setChecked(false);
        }
        if (ui->lineCodeValue->text().isEmpty()) {
            QMessageBox::information(this, tr("Barcode Label Generator"),
                                     tr("Empty code value. Please enter code value."), QMessageBox::Ok);
            return;
        }
    }
    if (ui->textEditCodeValues->toPlainText().isEmpty()) {
        QMessageBox::information(this, tr("Barcode Label Generator"),
                                 tr("Please enter one or more code values in the box."), QMessageBox::Ok);
        return;
    }

    // The number of lines here sets the number of different labels. A trailing line break adds an
    // empty entry that counts as well.
    const QStringList codes = ui->textEditCodeValues->toPlainText().split(QLatin1Char('\n'));
    // Gives a column at least as many lines as there are codes, so an index valid for codes is
    // valid for it too: 3 codes with 1 name yield the name and two empty strings. Surplus lines
    // are kept.
    const auto padded = [&codes](const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        while (lines.size() < codes.size()) {
            lines << QString();
        }
        return lines;
    };
    // Codes the symbology refuses are reported before the width check, which is about the modules
    // of codes that encode. The short circuit shows one warning at a time.
    if (!symbologyTakes(codes) || !layoutFits(codes)) {
        return;
    }
    const QStringList names = padded(ui->textProductNames->toPlainText());
    const QStringList details = padded(ui->text_details->toPlainText());
    const QStringList prices = padded(ui->textPricesValues->toPlainText());

    const bool written = labelPrinter.printLabels(
        symbologyIds.value(ui->comboTypes->currentText()), ui->spinSpacing->value(), ui->spinWidth->value(),
        ui->spinHeight->value(), ui->spinQuantity->value(), ui->spinRowsPerPage->value(),
        ui->spinColumnsPerPage->value(), codes, names, prices, ui->checkPrintProductName->isChecked(),
        ui->checkPrintProductPrice->isChecked(), ui->spinFontSize->value(), ui->spin_HSpacing->value(),
        ui->spin_VSpacing->value(), ui->spin_top_margin->value(), ui->spin_left_margin->value(),
        ui->check_print_details->isChecked(), details, ui->spin_text_length->value());

    Progress progress(mainWindowWidget(), QString(), false);
    progress.show();
    // Gives the progress window a chance to paint before the file is opened. User input is put off
    // meanwhile, so a second click can not re-enter this slot.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Without a written sheet there is nothing to open; the layout is saved either way.
    if (written) {
        labelPrinter.openPdf();
    }
    saveSettings();
    progress.hide();
}

// Warns about the first refused code only, with the reason findRefusedCode() reports, so several
// bad codes come up one per attempt.
bool BarcodeSettings::symbologyTakes(const QStringList& codes)
{
    QString code;
    QString reason;
    if (!labelPrinter.findRefusedCode(symbologyIds.value(ui->comboTypes->currentText()), codes, &code, &reason)) {
        return true;
    }
    QMessageBox::warning(this, tr("Barcode Label Generator"),
                         tr("The code %1 can not be printed as %2:\n%3")
                             .arg(code, ui->comboTypes->currentText(), reason),
                         QMessageBox::Ok);
    return false;
}

// A sheet shrunk to fit is accepted as long as its codes stay readable; only a code that would
// become too thin stops the printing.
bool BarcodeSettings::layoutFits(const QStringList& codes)
{
    // Each line counts once per copy: 4 codes at quantity 5 make 20 labels. fitScale() gives at
    // most 1, and at 1 findUnreadableCode() finds nothing to object to.
    const double scale = BarcodePrinter::fitScale(
        ui->spinWidth->value(), ui->spinHeight->value(), codes.size() * ui->spinQuantity->value(),
        ui->spinRowsPerPage->value(), ui->spinColumnsPerPage->value(), ui->spin_HSpacing->value(),
        ui->spin_VSpacing->value(), ui->spin_top_margin->value(), ui->spin_left_margin->value());
    QString code;
    if (!labelPrinter.findUnreadableCode(symbologyIds.value(ui->comboTypes->currentText()), ui->spinSpacing->value(),
                                         ui->spinWidth->value(), scale, codes, &code)) {
        return true;
    }
    QMessageBox::warning(this, tr("Barcode Label Generator"),
                         tr("The labels of this layout do not fit on the page. Shrunk to fit, the code %1 would be too "
                            "thin to scan. Please choose fewer rows or columns per page, smaller labels, or smaller "
                            "spacing and margins.")
                             .arg(code),
                         QMessageBox::Ok);
    return false;
}

void BarcodeSettings::on_pushCopyLabel_clicked()
{
    ErrorDialog tip(QStringLiteral("err_msg_38"), tr("Barcode Generator"),
                    tr("<p>Barcode image has been copied to clipboard. You can paste it into a Word, or Excel document "
                       "or any other program of your choice, such as Paint. This image can be scaled, cropped or "
                       "modified, and you can create your custom barcode sheet for printing.</p> <p>You can also "
                       "generate a PDF sheet by specifying number of codes with the help of this mode.</p>"),
                    mainWindowWidget(), false, true);
    tip.exec();

    const QPixmap preview = ui->labelBarcodeImage->pixmap(Qt::ReturnByValue);
    // Centred as the preview drew it: the label may have been resized since.
    const int left = (preview.width() - ui->spinWidth->value()) / 2;
    // Cuts the label out of the area around it: in a picture 500 wide, a label 300 wide starts at
    // (500 - 300) / 2 = 100. The cut is 20 rows taller than the set height, so 180 gives 200.
    const QRect cut(left, 0, ui->spinWidth->value(), ui->spinHeight->value() + 20);
    QGuiApplication::clipboard()->setImage(preview.copy(cut).toImage());

    QMessageBox::information(mainWindowWidget(), tr("BarCode Generator"),
                             tr("Barcode image has been copied, and you can paste to other documents or work sheets."),
                             QMessageBox::Ok);
}

void BarcodeSettings::on_pushCancel_clicked()
{
    // Cancelling discards no layout changes: they are stored here just as after printing.
    saveSettings();
    close();
}

// Leaves only what a card needs, without price, quantity or sheet printing. Hiding
// group_mode_selection also changes behaviour, since UpdateBarCodeArea() and ShowMessage() return
// early because of it.
void BarcodeSettings::showCardWidgets()
{
    ui->group_mode_selection->hide();
    ui->label_price->hide();
    ui->linePrice->hide();
    ui->groupQuantity->hide();
    ui->pushOk->hide();
    ui->groupPrintLayout->hide();
    ui->groupPrinting->hide();
    ui->scrollAreaPrinting->hide();
    ui->group_customer_message->show();
}

// Draws no preview itself; the first edit of the password field does that through
// on_lineCodeValue_textChanged().
void BarcodeSettings::setupLoginCard()
{
    // Without this, the changes below could each redraw the picture while the other fields still
    // hold label values.
    previewEnabled = false;
    showCardWidgets();
    ui->spinHeight->setValue(200);
    ui->spinWidth->setValue(350);
    ui->spinSpacing->setValue(0);
    ui->comboTypes->setCurrentText(kDefaultType);

    ui->label_prod_name->setText(tr("Login Name"));
    ui->label_bar_value->setText(tr("User Password"));
    ui->pushCopyLabel->setText(tr("Copy Login Barcode"));
    ui->lineProductName->clear();
    ui->lineProductName->setPlaceholderText(tr("Enter login name here"));
    ui->lineCodeValue->setPlaceholderText(tr("Enter password here"));
    // Masks the field on screen only; text() still returns the real password for the symbol.
    ui->lineCodeValue->setEchoMode(QLineEdit::Password);
    setWindowTitle(tr("Login Barcode Generator"));
    ui->label_barcode_message->setText(
        tr("You can copy the user login code generated below using the Copy Login Barcode button. You can paste the "
           "copied code in a Word document or some other program for generating the user login card, or employee "
           "card. On scanning this card on Login screen, user will be logged in automatically without entering any "
           "username or password."));
    // The encoded text contains the password, which would otherwise stand in readable form with
    // the symbol.
    labelPrinter.showCodeText = false;

    previewEnabled = true;
    // From here on renderPreview() encodes the three tabbed fields instead of the code field
    // alone.
    loginCardMode = true;
}

// Both fields are filled from the arguments and locked, so the card can not drift from the
// customer. Unlike the login card, the spacing keeps its loaded value.
void BarcodeSettings::setupCustomerCard(QString customerId, QString customerName)
{
    previewEnabled = false;
    showCardWidgets();
    ui->spinHeight->setValue(200);
    ui->spinWidth->setValue(350);

    ui->label_prod_name->setText(tr("Customer Name"));
    ui->label_bar_value->setText(tr("Customer ID"));
    ui->pushCopyLabel->setText(tr("Copy Customer Code"));
    // Customer 42 becomes CT#42. The prefix is part of the encoded value, so a scan returns it
    // too.
    ui->lineCodeValue->setText(QStringLiteral("CT#") + customerId);
    ui->lineProductName->setText(customerName);
    ui->lineCodeValue->setEnabled(false);
    ui->lineProductName->setEnabled(false);
    setWindowTitle(tr("Customer Code Generator"));
    ui->comboTypes->setCurrentText(kDefaultType);

    previewEnabled = true;
    // The code was set while previews were off, and locked fields bring no edits that would draw
    // it, so the drawing is started from a timer.
    QTimer::singleShot(200, this, &BarcodeSettings::onGenerateCustomerCode);
}

void BarcodeSettings::onGenerateCustomerCode()
{
    const QString code = ui->lineCodeValue->text();
    // QLineEdit emits textChanged only when the text differs, so setting the same code again would
    // draw nothing. The detour through 1 forces a change; the preview is drawn twice, with the
    // real code last.
    ui->lineCodeValue->setText(QStringLiteral("1"));
    ui->lineCodeValue->setText(code);
}
