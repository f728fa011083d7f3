#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <QObject>

class QPrinter;
class QTextDocument;

// Prints one HTML document on a printer off the GUI thread. The creator sets
// the fields, starts the thread, keeps processing events until `done` is set,
// waits for the thread and then deletes `document`.
class DocumentPrinter : public QThread
{
    Q_OBJECT

public:
    explicit DocumentPrinter(QObject* parent = nullptr);
    ~DocumentPrinter() override;

    std::atomic<bool> done{false};
    bool verbose = false;
    // Created by the thread; the creator deletes it once the thread has finished.
    QTextDocument* document = nullptr;
    const QString* html = nullptr;
    QPrinter* printer = nullptr;

protected:
    void run() override;
};
