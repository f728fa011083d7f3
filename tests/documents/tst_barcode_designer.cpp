/*
 * Drives the label dialog by widget name and checks what it takes from a table view, what it
 * prints, what it refuses and what it stores. Table tests build a model, proxy and view over a
 * small SQLite database, hand them to the dialog and read the text boxes it fills. Printing tests
 * press the OK button and then look at the message boxes, the PDF, the recorded URLs and the
 * settings file. initTestCase() creates the database once, while init() clears the layout
 * settings, the PDF and the URL list before each test, so a test starts from the default layout.
 */
#include "Artifacts.h"
#include "BarcodeSettings.h"
#include "CAppContext.h"
#include "DocumentTestSupport.h"
#include "ModalAnswerer.h"
#include "RecordingMainWindow.h"
#include "SettingsFile.h"
#include "SortingProxyModel.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextEdit>

#include <memory>
#include <QByteArray>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <QVariant>

using namespace DocumentTestSupport;

// The label designer as the stock and product screens and the main window
// open it, driven offscreen by object name.
class TestBarcodeDesigner : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingMainWindow> mainWindow;
    // Shared by all tests and emptied in init(), so a comparison sees only the URLs the running
    // test caused.
    UrlRecorder urls;

    // Stops the whole run when no child has this name and type, so a renamed widget is reported by
    // name and callers need no null check.
    template <typename T>
    static T* child(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no child %s", name);
        }
        return found;
    }

    static QString text(QWidget* dialog, const char* box) { return child<QTextEdit>(dialog, box)->toPlainText(); }

    // Returns an image of its own, so a preview taken earlier can still be compared after the
    // label has been redrawn.
    static QImage preview(QWidget* dialog)
    {
        return child<QLabel>(dialog, "labelBarcodeImage")->pixmap(Qt::ReturnByValue).toImage();
    }

    // The stand-in for the stock or product screen: a sort proxy over a query
    // model on a small SQLite file, sorted by name.
    struct Screen
    {
        // Members are destroyed in reverse order: the view goes before the proxy and the proxy
        // before the model, so none outlives what it reads from.
        QSqlQueryModel model;
        SortingProxyModel proxy;
        QTableView view;
    };

    static std::unique_ptr<Screen> screen(bool productMode)
    {
        // Looks up the connection that initTestCase() opened under this name, so it can't be used
        // before that has run.
        QSqlDatabase db = QSqlDatabase::database("designer");
        auto s = std::make_unique<Screen>();
        // Both queries put the code in column 0 and the name in column 1, followed by three
        // attributes. Only the stock query adds tax rate and price, which is why the product test
        // expects an empty price box.
        s->model.setQuery(productMode ? "SELECT PRODUCT_CODE, NAME, tbl_2_1_name_5, tbl_2_2_name_4, tbl_2_3_name_3 "
                                        "FROM products"
                                      : "SELECT BAR_CODE, P_NAME, A1_NAME, A2_NAME, A3_NAME, TAX_RATE, SALE_PRICE "
                                        "FROM stock",
                          db);
        s->proxy.setSourceModel(&s->model);
        s->view.setModel(&s->proxy);
        s->view.setSortingEnabled(true);
        // Column 1 is the name in both queries, so the row order seen through the proxy differs
        // from the insertion order.
        s->view.sortByColumn(1, Qt::AscendingOrder);
        return s;
    }

    static void showDialog(QDialog& dialog)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Gives events that follow the exposure time to run before widgets are read or captured.
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        QDir(Artifacts::artifactsDir()).removeRecursively();
        mainWindow = std::make_unique<RecordingMainWindow>();
        CAppContext::instance()->mainWindow = mainWindow.get();

        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "designer");
        db.setDatabaseName(TestEnvironment::root() + "/designer.sqlite");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE stock (BAR_CODE TEXT, P_NAME TEXT, A1_NAME TEXT, A2_NAME TEXT, A3_NAME TEXT, "
                       "TAX_RATE REAL, SALE_PRICE REAL)"));
        // The rows are inserted out of name order, and one has blanks around its code and a double
        // blank in its name, so sorting and whitespace clean-up both show in the results. The
        // empty attributes test how gaps are joined.
        QVERIFY(q.exec("INSERT INTO stock VALUES ('S-200', 'Banana', 'Yellow', '', 'Large', 15, 10), "
                       "(' S-100 ', 'Apple  pie', 'Red', 'M', '', 0, 2.5), ('S-300', 'Cherry', '', '', '', 5, 1)"));
        QVERIFY(q.exec("CREATE TABLE products (PRODUCT_CODE TEXT, NAME TEXT, tbl_2_1_name_5 TEXT, "
                       "tbl_2_2_name_4 TEXT, tbl_2_3_name_3 TEXT)"));
        QVERIFY(q.exec("INSERT INTO products VALUES ('P-2', 'Zucchini', 'Green', '', ''), "
                       "('P-1', 'Almond', '', 'Bag', '1kg')"));
    }

    void init()
    {
        resetSettings();
        // allKeys() returns a list of its own, so removing keys inside the loop does not disturb
        // the iteration.
        for (const QString& key : appSettings()->allKeys()) {
            if (key.startsWith("bc_")) {
                appSettings()->remove(key);
            }
        }
        // Tests that expect a refusal check that this file is absent, so one left by an earlier
        // test would make them fail.
        removePath(dataFile("barcode.pdf"));
        urls.clear();
    }

    void stockMode()
    {
        auto stock = screen(false);
        BarcodeSettings dialog(mainWindow.get(), &stock->view, &stock->model, false);
        child<QRadioButton>(&dialog, "radioPrintingMode")->setChecked(true);
        showDialog(dialog);
        // The code stored as " S-100 " arrives trimmed, and the lines follow the proxy's name
        // order.
        QCOMPARE(text(&dialog, "textEditCodeValues"), QStringLiteral("S-100\nS-200\nS-300"));
        // The double blank inside "Apple  pie" is reduced to one.
        QCOMPARE(text(&dialog, "textProductNames"), QStringLiteral("Apple pie\nBanana\nCherry"));
        // The three attributes are joined by single blanks and empty ones keep their place: "Red",
        // "M", "" gives "Red M " with a trailing blank, and three empty ones leave two blanks.
        // Each record thus keeps one line, level with its code.
        QCOMPARE(text(&dialog, "text_details"), QStringLiteral("Red M \nYellow  Large\n  "));
        // Prices include tax and have two decimals: 2.5 at 0 % is 2.50, 10 at 15 % is 11.50 and 1
        // at 5 % is 1.05.
        QCOMPARE(text(&dialog, "textPricesValues"), QStringLiteral("2.50\n11.50\n1.05"));
        QVERIFY(child<QWidget>(&dialog, "groupPrinting")->isVisible());
        QVERIFY(!child<QWidget>(&dialog, "groupDesign")->isVisible());
        QVERIFY(child<QSpinBox>(&dialog, "spin_text_length")->isEnabled());
        QVERIFY(child<QCheckBox>(&dialog, "checkPrintProductPrice")->isEnabled());
        Artifacts::saveScreenshot(&dialog, "printing_mode_stock");

        // Sorted the other way, the lines follow.
        stock->view.sortByColumn(1, Qt::DescendingOrder);
        BarcodeSettings again(mainWindow.get(), &stock->view, &stock->model, false);
        // This second dialog is never shown or switched to printing mode, so the boxes must be
        // filled by its constructor, from the order the view has at that moment.
        QCOMPARE(text(&again, "textEditCodeValues"), QStringLiteral("S-300\nS-200\nS-100"));
    }

    void productMode()
    {
        auto products = screen(true);
        BarcodeSettings dialog(mainWindow.get(), &products->view, &products->model, true);
        child<QRadioButton>(&dialog, "radioPrintingMode")->setChecked(true);
        showDialog(dialog);
        QCOMPARE(text(&dialog, "textEditCodeValues"), QStringLiteral("P-1\nP-2"));
        QCOMPARE(text(&dialog, "textProductNames"), QStringLiteral("Almond\nZucchini"));
        // Same joining as for stock: "", "Bag", "1kg" starts with a blank, and "Green" with two
        // empty attributes ends with two.
        QCOMPARE(text(&dialog, "text_details"), QStringLiteral(" Bag 1kg\nGreen  "));
        QVERIFY(text(&dialog, "textPricesValues").isEmpty());
        QVERIFY(!child<QTextEdit>(&dialog, "textPricesValues")->isEnabled());
        QVERIFY(!child<QCheckBox>(&dialog, "checkPrintProductPrice")->isChecked());
        // Without a price column the option is locked as well as unchecked, so the user can't turn
        // it on.
        QVERIFY(!child<QCheckBox>(&dialog, "checkPrintProductPrice")->isEnabled());
        Artifacts::saveScreenshot(&dialog, "printing_mode_products");
    }

    // A view on the query model itself, without a proxy.
    void plainView()
    {
        auto stock = screen(false);
        // Replaces the proxy that screen() installed, so the dialog meets a view whose model is
        // the source model itself.
        stock->view.setModel(&stock->model);
        BarcodeSettings dialog(mainWindow.get(), &stock->view, &stock->model, false);
        // Rows now come in the order they were inserted, Banana first, and the prices below follow
        // the same order.
        QCOMPARE(text(&dialog, "textEditCodeValues"), QStringLiteral("S-200\nS-100\nS-300"));
        QCOMPARE(text(&dialog, "textPricesValues"), QStringLiteral("11.50\n2.50\n1.05"));
    }

    void generate()
    {
        ModalAnswerer answerer;
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        showDialog(dialog);
        QVERIFY(child<QRadioButton>(&dialog, "radioDesignMode")->isChecked());
        QVERIFY(!child<QSpinBox>(&dialog, "spin_text_length")->isEnabled());

        // The code field is still empty, so the first press must end in a message box. The answer
        // is queued first because a modal box would hold click().
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushOk")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Barcode Label Generator"));
        QCOMPARE(answerer.last().text, QStringLiteral("Empty code value. Please enter code value."));
        // A refusal may leave neither a file nor a request to open one.
        QVERIFY(!QFileInfo::exists(dataFile("barcode.pdf")));
        QVERIFY(urls.urls().isEmpty());

        child<QLineEdit>(&dialog, "lineCodeValue")->setText("ABC123");
        child<QLineEdit>(&dialog, "lineProductName")->setText("Tea");
        QTest::qWait(50);
        Artifacts::saveScreenshot(&dialog, "design_mode");
        child<QPushButton>(&dialog, "pushOk")->click();
        // Still the one record from the first press: the successful print showed no further box.
        QCOMPARE(answerer.records().size(), 1);
        // The sheet is handed over for opening exactly once, as a local file URL.
        QCOMPARE(urls.urls(), QList<QUrl>{QUrl::fromLocalFile(dataFile("barcode.pdf"))});
        // The single label's values replace the printing boxes.
        QCOMPARE(text(&dialog, "textEditCodeValues"), QStringLiteral("ABC123"));
        QCOMPARE(text(&dialog, "textProductNames"), QStringLiteral("Tea"));
        // The empty first try unchecked both; they stay so.
        QVERIFY(!child<QCheckBox>(&dialog, "checkPrintProductPrice")->isChecked());
        QVERIFY(!child<QCheckBox>(&dialog, "checkPrintProductName")->isChecked());
        Artifacts::keep(dataFile("barcode.pdf"));
        // The default label's cell: (5, 20), 300 x 180 dots at 110 dpi.
        const QString cell = renderRegion(dataFile("barcode.pdf"), 1, 330, QRect(15, 60, 900, 540), "generated.png");
        // At 330 dpi the 110 dpi cell is three times as large: 5 becomes 15, 20 becomes 60, and
        // 300 x 180 becomes 900 x 540. That is the rectangle cut out above.
        QCOMPARE(decode(cell), QByteArray("ABC123"));

        const QString stored = settingsFileText();
        for (const char* key : {"bc_type", "bc_height", "bc_width", "bc_spacing", "bc_font_size", "bc_quantity",
                                "bc_top_margin", "bc_left_margin", "bc_HSpacing", "bc_VSpacing", "bc_rows_per_page",
                                "bc_cols_per_page", "bc_max_text_length"}) {
            // The "=" ties the match to the end of the key, so a longer key with the same
            // beginning does not count. The key is passed as the message, so a failure names the
            // one that is missing.
            QVERIFY2(stored.contains(QString(key) + "="), key);
        }
        // init() removed the stored type, so this is the dialog's default written back.
        QCOMPARE(storedSetting("bc_type"), QStringLiteral("CODE128"));
        Artifacts::keep(TestEnvironment::settingsFile(), "settings.ini");
        answerer.writeTranscript();
        QVERIFY(answerer.failures().isEmpty());
    }

    // A code the chosen symbology refuses is named with zint's reason, and no sheet is made.
    void refusedCode_data()
    {
        // The same bad code goes in through the single code field and through the multi-line
        // printing box, because the two modes read different widgets.
        QTest::addColumn<bool>("designMode");
        QTest::newRow("designer") << true;
        QTest::newRow("generator") << false;
    }

    void refusedCode()
    {
        QFETCH(bool, designMode);
        ModalAnswerer answerer;
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        // The last EAN-13 digit is a check digit. For 501234500001 the digits weighted 1, 3, 1, 3
        // and so on add up to 35, so it must be 5; the code ending in 1 is wrong.
        child<QComboBox>(&dialog, "comboTypes")->setCurrentText("EANX");
        if (designMode) {
            child<QLineEdit>(&dialog, "lineCodeValue")->setText("5012345000011");
        } else {
            child<QRadioButton>(&dialog, "radioPrintingMode")->setChecked(true);
            // The good code stands first, so the dialog has to check beyond the first line and
            // name the one that fails.
            child<QTextEdit>(&dialog, "textEditCodeValues")->setPlainText("5012345000015\n5012345000011\n");
        }
        showDialog(dialog);
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushOk")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Barcode Label Generator"));
        // The text starts with a fixed line naming code and symbology; the reason follows on the
        // next line.
        QVERIFY2(answerer.last().text.startsWith("The code 5012345000011 can not be printed as EANX:\n"),
                 qPrintable(answerer.last().text));
        // Only the words "check digit" are looked for, in any case, so the rest of the library's
        // message may change.
        QVERIFY2(answerer.last().text.contains("check digit", Qt::CaseInsensitive), qPrintable(answerer.last().text));
        QVERIFY(!QFileInfo::exists(dataFile("barcode.pdf")));
        QVERIFY(urls.urls().isEmpty());
        QVERIFY(answerer.failures().isEmpty());
    }

    // A layout that would have to shrink too far to fit the page (10 labels
    // of 300 dots across) is refused before printing; the stored layout is
    // left as it was.
    void layoutTooLarge()
    {
        ModalAnswerer answerer;
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        child<QComboBox>(&dialog, "comboTypes")->setCurrentText("EANX");
        child<QRadioButton>(&dialog, "radioPrintingMode")->setChecked(true);
        // Both codes have correct check digits, so the refusal can only be about the layout.
        child<QTextEdit>(&dialog, "textEditCodeValues")->setPlainText("5012345000015\n5012345000022");
        child<QSpinBox>(&dialog, "spinColumnsPerPage")->setValue(10);
        // Two codes times 5 copies make 10 labels, enough to fill one row of 10. At 300 dots each
        // that is 3000 dots before spacing, against about 910 dots for the width of an A4 page at
        // 110 dpi.
        child<QSpinBox>(&dialog, "spinQuantity")->setValue(5);
        showDialog(dialog);
        answerer.answerMessageBox(QMessageBox::Ok);
        child<QPushButton>(&dialog, "pushOk")->click();
        QVERIFY(answerer.waitUntilDone());
        QCOMPARE(answerer.last().title, QStringLiteral("Barcode Label Generator"));
        QCOMPARE(answerer.last().text,
                 QStringLiteral("The labels of this layout do not fit on the page. Shrunk to fit, the code 5012345000015 "
                                "would be too thin to scan. Please choose fewer rows or columns per page, smaller "
                                "labels, or smaller spacing and margins."));
        QVERIFY(!QFileInfo::exists(dataFile("barcode.pdf")));
        QVERIFY(urls.urls().isEmpty());
        // init() removed the key, so an empty value shows that the refused 10 columns were not
        // stored.
        QVERIFY(storedSetting("bc_cols_per_page").isEmpty());
        QVERIFY(answerer.failures().isEmpty());
    }

    void storedLayout_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        // A stored type that is not in the list falls back to CODE128, while a known one is kept.
        QTest::newRow("unknown") << "NOPE" << "CODE128";
        QTest::newRow("known") << "QRCODE" << "QRCODE";
    }

    void storedLayout()
    {
        QFETCH(QString, type);
        QFETCH(QString, shown);
        // The settings must be in place before the dialog is built, as it is never shown here and
        // its widgets are read straight after construction.
        appSettings()->setValue("bc_type", type);
        appSettings()->setValue("bc_height", 150);
        appSettings()->setValue("bc_cols_per_page", 4);
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        QCOMPARE(child<QComboBox>(&dialog, "comboTypes")->currentText(), shown);
        // Checked in both rows, so an unknown stored type must not be added to the list as an
        // extra entry. The number has to change when a symbology is added or removed.
        QCOMPARE(child<QComboBox>(&dialog, "comboTypes")->count(), 69);
        QCOMPARE(child<QSpinBox>(&dialog, "spinHeight")->value(), 150);
        QCOMPARE(child<QSpinBox>(&dialog, "spinColumnsPerPage")->value(), 4);
        // No width was stored, so the default stands next to the stored height and columns.
        QCOMPARE(child<QSpinBox>(&dialog, "spinWidth")->value(), 300);
    }

    void livePreview()
    {
        BarcodeSettings dialog(mainWindow.get(), nullptr, nullptr, false);
        showDialog(dialog);
        child<QLineEdit>(&dialog, "lineCodeValue")->setText("LIVE-1");
        // Read without returning to the event loop, so the redraw has to happen within the change
        // signal itself. A delayed redraw would break the comparisons below.
        const QImage designed = preview(&dialog);
        child<QSpinBox>(&dialog, "spinHeight")->setValue(120);
        const QImage lower = preview(&dialog);
        QVERIFY(lower != designed);

        child<QRadioButton>(&dialog, "radioPrintingMode")->setChecked(true);
        // Taken after the switch to printing mode, so a redraw caused by the switch itself does
        // not count as a difference.
        const QImage before = preview(&dialog);
        child<QSpinBox>(&dialog, "spinHeight")->setValue(160);
        child<QLineEdit>(&dialog, "lineProductName")->setText("Ignored");
        // In printing mode neither the height nor the product name may redraw the preview, though
        // the height did so in design mode.
        QCOMPARE(preview(&dialog), before);
        // The code value renders in any mode.
        child<QLineEdit>(&dialog, "lineCodeValue")->setText("LIVE-2");
        QVERIFY(preview(&dialog) != before);
    }
};

CORVALO_TEST_MAIN(TestBarcodeDesigner)
#include "tst_barcode_designer.moc"
