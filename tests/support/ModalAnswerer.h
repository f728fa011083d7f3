#pragma once

#include <QList>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <deque>
#include <functional>
#include <QString>
#include <QWidget>

class QTimer;

// One modal window the answerer saw.
struct ModalRecord
{
    QString className;
    QString title;
    QString text;
    bool expected = false;
};

// Answers modal dialogs and message boxes in the order they are queued, and
// menus run with QMenu::exec (the active popup) when a menu answer is next
// in the queue; other popups are left alone.
// Queue the answers before the code under test runs exec(). A queued answer
// whose dialog does not come within its time limit (counted while the event
// loop is idle, so a slow machine does not shorten it) is dropped and reported
// in failures(); a modal that comes with nothing queued is closed and reported.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswerer(QObject* parent = nullptr);
    ~ModalAnswerer() override;

    using Action = std::function<void(QWidget*)>;

    void answerMessageBox(QMessageBox::ButtonRole role, int timeoutMs = 5000);
    void answerMessageBox(QMessageBox::StandardButton button, int timeoutMs = 5000);
    void answerMessageBoxText(const QString& buttonText, int timeoutMs = 5000);
    void acceptDialog(int timeoutMs = 5000);
    void rejectDialog(int timeoutMs = 5000);
    void clickChild(const QString& objectName, int timeoutMs = 5000);
    void answerFileDialog(const QString& path, int timeoutMs = 5000);
    // Chooses the entry with this text in a menu, or closes it with nothing chosen.
    void chooseMenuEntry(const QString& text, int timeoutMs = 5000);
    void closeMenu(int timeoutMs = 5000);
    // Any other answer: the action gets the modal widget.
    void answerWith(Action action, int timeoutMs = 5000);
    // Modals of this class (a busy window that ends by itself) are recorded
    // and left alone; they take no queued answer.
    void leaveAlone(const QString& className);

    // Processes events until every queued answer is used or dropped.
    bool waitUntilDone(int timeoutMs = 10000);
    bool pending() const { return !m_queue.empty(); }

    const QList<ModalRecord>& records() const { return m_records; }
    const QStringList& failures() const { return m_failures; }
    ModalRecord last() const { return m_records.isEmpty() ? ModalRecord() : m_records.last(); }
    void clear();

    // Writes one line per modal seen ("class | title | text") to the test's artifacts.
    QString writeTranscript(const QString& fileName = QStringLiteral("messages.txt")) const;

    static QString textOf(QWidget* modal);
    static bool clickButtonWithText(QWidget* modal, const QString& text);

private:
    struct Expectation
    {
        QString description;
        Action action;
        int timeoutMs;
        qint64 idleAtStart = -1;
        bool menu = false;
    };

    void enqueue(const QString& description, Action action, int timeoutMs, bool menu = false);
    void poll();

    std::deque<Expectation> m_queue;
    QList<ModalRecord> m_records;
    QStringList m_failures;
    QList<QPointer<QWidget>> m_answered;
    QSet<QString> m_leftAlone;
    QTimer* m_timer;
    QElapsedTimer m_sleep;
    qint64 m_idleMs = 0;
};
