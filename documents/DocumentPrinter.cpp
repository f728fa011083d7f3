/*
 * Prints HTML through a text document on the worker thread, setting `done` last so that a creator
 * who sees it finds printing over; null fields skip their step.
 */
#include "DocumentPrinter.h"

#include "LogCategories.h"

#include <QDebug>
#include <QPrinter>
#include <QTextDocument>

DocumentPrinter::DocumentPrinter(QObject* parent) : QThread(parent) {}

DocumentPrinter::~DocumentPrinter() = default;

void DocumentPrinter::run()
{
    done = false;
    if (verbose) {
        qCDebug(corvaloDocuments) << "DocumentPrinter::run";
    }
    document = new QTextDocument();
    if (html) {
        document->setHtml(*html);
    }
    if (printer) {
        document->print(printer);
    }
    done = true;
}
