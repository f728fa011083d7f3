#pragma once

#include <QDomElement>
#include <QList>
#include <QPainter>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QEvent>
#include <QObject>

class PrintOutput;
class QAction;
class QDomDocument;
class QImage;
class QPrintPreviewDialog;
class QPrintPreviewWidget;
class QPrinter;

// Draws an XML report template onto a printer, a PDF file or a print preview.
// The owner gives the record count of each report, opens a template from the
// resources, answers setValue / setValueImage for every parameter, and calls
// one output. Pages are laid out twice: a counting pass (page count and
// aggregate values) and a drawing pass.
class ReportEngine : public QWidget
{
    Q_OBJECT

public:
    explicit ReportEngine(QWidget* parent);
    ~ReportEngine() override;

    // Loads a template from the program's resources (":/..."). False for any
    // other path, a missing resource, malformed XML, or a report without a
    // printable area; the outputs then draw no report.
    bool openTemplate(const QString& resourcePath);

    // Outputs; each returns whether the document was written to its printer or file.
    // PDF into the data folder: `fileName`, or "pdf_print.pdf" ("pdf_print_secondary.pdf"
    // with `secondary`) when it is empty.
    bool printToPdf(QString fileName, bool openAfterPrinting, bool secondary);
    // 0 the receipt printer, any other value the report printer (or their PDF file).
    bool printToPrinter(int printerKind);
    bool printToSecondaryPrinter();
    // A modal print preview over `parent`; returns when it is closed.
    void showPrintPreview(QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Limit of one script evaluation in milliseconds (default 1000).
    static void setScriptTimeLimit(int milliseconds);

    // Number of records of each report of the template, by report index.
    QList<int> reportRowCounts;

signals:
    void setValue(int& recNo, QString& paramName, QVariant& paramValue, int reportPage);
    void setValueImage(int& recNo, QString& paramName, QImage& paramValue, int reportPage);

public slots:
    void printPreview(QPrinter* printer);
    void closePreview();

private:
    enum StyleProperty { FontBold = 0, FontItalic = 1, FontUnderline = 2, FontColor = 3, BackgroundColor = 4 };

    // The first report's page settings, before painting begins.
    void prepareFirstPage(QPrinter* printer);
    // Both passes onto a painter that is active on `printer`.
    void renderAllReports(QPrinter* printer);
    // Begins painting through `output`, renders, ends; true when written.
    bool renderToOutput(QPrinter* printer, PrintOutput& output);
    void renderReport(QPrinter* printer, bool draw, int index);
    void applyPageSettings(QPrinter* printer, const QDomElement& report);
    QDomElement findBand(const QDomElement& report, const QString& type) const;
    void startNewPage(QPrinter* printer, int& y, bool draw);
    void renderReportTitle(int& y, bool draw);
    void renderPageHeader(int& y, bool draw);
    void renderMasterHeader(int& y, bool draw);
    void renderMasterData(QPrinter* printer, int& y, bool draw, int index);
    void renderMasterFooter(QPrinter* printer, int& y, bool draw);
    void renderReportSummary(QPrinter* printer, int& y, bool draw);
    void renderPageFooter(bool draw);
    void paintBandFields(const QDomElement& band, int bandY);
    void collectAggregateValues(const QDomElement& band);
    int printableHeight() const;

    // Field expressions.
    QString expandFieldText(const QString& text, bool scriptMode, bool collect);
    QString evaluateExpression(const QString& token);
    QVariant builtinVariable(const QString& name) const;
    bool isFieldPrinted(const QDomElement& field);
    QVariant resolveFieldStyle(const QDomElement& field, int property);
    QString requestFieldValue(const QString& token);
    QImage requestFieldImage(const QString& token);
    static double scriptAggregate(int mode, const QString& token);
    static void clearAggregateValues();

    // Outputs.
    bool printToConfiguredPrinter(const QString& pdfSwitchKey, const QString& tipId, const QString& tipTitle,
                                  const QString& tipText, const QString& pdfFileName, const QString& printerKey);
    static void addLeftMargin(QPrinter* printer, double millimetres);
    static QString lockedFileText();

    QDomDocument* document;
    QPainter painter;
    int recNo = 0;
    int reportPage = 0;
    int currentPage = 0;
    int totalPages = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int marginsLeft = 0;
    int marginsRight = 0;
    int marginsTop = 0;
    int marginsBottom = 0;
    float scaleX = 0;
    float scaleY = 0;
    QDomElement reportTitleBand;
    QDomElement pageHeaderBand;
    QDomElement masterHeaderBand;
    QDomElement masterDataBand;
    QDomElement masterFooterBand;
    QDomElement reportSummaryBand;
    QDomElement pageFooterBand;
    QPrintPreviewDialog* previewDialog = nullptr;
    QPrintPreviewWidget* previewWidget = nullptr;
    QList<QAction*> previewActions;
};
