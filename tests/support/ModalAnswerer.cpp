/*
 * Polls every 20 ms for an active modal widget or menu and answers it with the action at the head
 * of a queue. The public answer methods only wrap their behaviour in a lambda and enqueue it;
 * poll() pairs it with the next window, records that window and runs the action from a zero-delay
 * timer. An answer's time limit is measured in m_idleMs, which grows only while the event
 * dispatcher sleeps. Everything depends on a running event loop, which the exec() of the dialog
 * under test provides.
 */
#include "ModalAnswerer.h"

#include "Artifacts.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAction>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QString>
#include <QWidget>

namespace {
// Drops the mnemonic marker, so "&Save" and "Save" compare equal. Both sides of a comparison have
// to pass through it.
QString plain(QString text)
{
    return text.remove('&');
}

// Dismisses a window the way a user would cancel it; also the fallback when a queued answer does
// not fit the window that came.
void closeModal(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        // Clicking the escape button makes the box report that button as its result; without one,
        // Cancel is reported.
        if (QAbstractButton* esc = box->escapeButton()) {
            esc->click();
            return;
        }
        box->done(QMessageBox::Cancel);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
        return;
    }
    w->close();
}
}

ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer->start();
    // Time counts towards a missing modal only while the event loop sleeps with
    // nothing to do: work in progress (a slow save on a loaded machine, with or
    // without processEvents calls) never uses up an answer's time.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_sleep.start(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            // The dispatcher can wake without having blocked, hence the check. With the 20 ms
            // interval a sleep adds at most 60 ms: 15 ms counts as 15, 500 ms as 60.
            if (m_sleep.isValid()) {
                // A sleep longer than a few poll intervals was spent handling
                // something else, or waiting for the CPU: count one interval.
                m_idleMs += qMin<qint64>(m_sleep.elapsed(), 3 * m_timer->interval());
                m_sleep.invalidate();
            }
        });
    }
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::leaveAlone(const QString& className)
{
    // Compared with the exact class name from the meta object, so a subclass with a name of its
    // own does not match.
    m_leftAlone.insert(className);
}

void ModalAnswerer::enqueue(const QString& description, Action action, int timeoutMs, bool menu)
{
    // idleAtStart stays -1 until poll() finds the entry at the head, so an answer's time does not
    // run while earlier ones are still waiting.
    Expectation expectation{description, std::move(action), timeoutMs};
    expectation.menu = menu;
    m_queue.push_back(std::move(expectation));
}

void ModalAnswerer::answerMessageBox(QMessageBox::ButtonRole role, int timeoutMs)
{
    enqueue(QStringLiteral("message box, role %1").arg(int(role)),
            [role](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box) {
                    closeModal(w);
                    return;
                }
                // The first button with the role wins. If none has it, the box is cancelled and no
                // failure is added; records() still shows which box came.
                for (QAbstractButton* b : box->buttons()) {
                    if (box->buttonRole(b) == role) {
                        b->click();
                        return;
                    }
                }
                closeModal(w);
            },
            timeoutMs);
}

void ModalAnswerer::answerMessageBox(QMessageBox::StandardButton button, int timeoutMs)
{
    enqueue(QStringLiteral("message box, button %1").arg(int(button)),
            [button](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // button() returns null when the box lacks this standard button, which leads to
                // the same fallback as a widget that is no message box.
                QAbstractButton* b = box ? box->button(button) : nullptr;
                if (b) {
                    b->click();
                } else {
                    closeModal(w);
                }
            },
            timeoutMs);
}

void ModalAnswerer::answerMessageBoxText(const QString& buttonText, int timeoutMs)
{
    enqueue(QStringLiteral("button \"%1\"").arg(buttonText),
            [buttonText](QWidget* w) {
                // Searches all child buttons, so this also works for dialogs that are not message
                // boxes.
                if (!clickButtonWithText(w, buttonText)) {
                    closeModal(w);
                }
            },
            timeoutMs);
}

void ModalAnswerer::acceptDialog(int timeoutMs)
{
    enqueue(QStringLiteral("accept"),
            [](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    // A message box takes its result from the clicked button; plain accept() would
                    // return a dialog code instead of a button. Boxes without an accept or yes
                    // button still fall through to accept().
                    for (QAbstractButton* b : box->buttons()) {
                        const auto role = box->buttonRole(b);
                        if (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole) {
                            b->click();
                            return;
                        }
                    }
                }
                if (auto* d = qobject_cast<QDialog*>(w)) {
                    d->accept();
                } else {
                    w->close();
                }
            },
            timeoutMs);
}

void ModalAnswerer::rejectDialog(int timeoutMs)
{
    enqueue(QStringLiteral("reject"), [](QWidget* w) { closeModal(w); }, timeoutMs);
}

void ModalAnswerer::clickChild(const QString& objectName, int timeoutMs)
{
    enqueue(QStringLiteral("click %1").arg(objectName),
            [objectName](QWidget* w) {
                auto* b = w->findChild<QAbstractButton*>(objectName);
                if (b) {
                    b->click();
                } else {
                    closeModal(w);
                }
            },
            timeoutMs);
}

void ModalAnswerer::answerFileDialog(const QString& path, int timeoutMs)
{
    enqueue(QStringLiteral("file dialog %1").arg(path),
            [path](QWidget* w) {
                auto* fd = qobject_cast<QFileDialog*>(w);
                if (!fd) {
                    closeModal(w);
                    return;
                }
                const QFileInfo info(path);
                // When a directory is wanted, the whole path is both the location and the text of
                // the name field. For a file, "/tmp/a/b.txt" is split into the directory "/tmp/a"
                // and the name "b.txt".
                if (fd->fileMode() == QFileDialog::Directory || fd->testOption(QFileDialog::ShowDirsOnly)) {
                    fd->setDirectory(info.absoluteFilePath());
                    if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) {
                        edit->setText(info.absoluteFilePath());
                    }
                } else {
                    fd->setDirectory(info.absolutePath());
                    fd->selectFile(info.fileName());
                    // The field exists only in Qt's own dialog, not in a native one, so its
                    // absence is tolerated.
                    if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) {
                        edit->setText(info.fileName());
                    }
                }
                // accept() is protected in QFileDialog but public in QDialog; being virtual, the
                // file dialog's version still runs.
                static_cast<QDialog*>(fd)->accept();
            },
            timeoutMs);
}

void ModalAnswerer::chooseMenuEntry(const QString& text, int timeoutMs)
{
    enqueue(QStringLiteral("menu entry \"%1\"").arg(text),
            [text](QWidget* w) {
                auto* menu = qobject_cast<QMenu*>(w);
                if (menu) {
                    for (QAction* action : menu->actions()) {
                        if (plain(action->text()) == plain(text) && action->isEnabled()) {
                            // Sending Return to the active entry goes through the menu's own key
                            // handling, so QMenu::exec() returns the action as after a user's
                            // choice. Disabled entries are passed over, and with no match the menu
                            // is closed.
                            menu->setActiveAction(action);
                            QTest::keyClick(menu, Qt::Key_Return);
                            return;
                        }
                    }
                }
                closeModal(w);
            },
            timeoutMs, true);
}

void ModalAnswerer::closeMenu(int timeoutMs)
{
    enqueue(QStringLiteral("close menu"), [](QWidget* w) { closeModal(w); }, timeoutMs, true);
}

void ModalAnswerer::answerWith(Action action, int timeoutMs)
{
    enqueue(QStringLiteral("custom answer"), std::move(action), timeoutMs);
}

// Gives the text a user would read: the entries of a menu, one per line and without separators,
// the text and informative text of a message box, or the non-empty labels of other widgets.
QString ModalAnswerer::textOf(QWidget* modal)
{
    if (auto* menu = qobject_cast<QMenu*>(modal)) {
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << plain(action->text());
            }
        }
        return entries.join("\n");
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QString text = box->text();
        if (!box->informativeText().isEmpty()) {
            text += "\n" + box->informativeText();
        }
        return text;
    }
    QStringList parts;
    for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            parts << label->text();
        }
    }
    return parts.join("\n");
}

bool ModalAnswerer::clickButtonWithText(QWidget* modal, const QString& text)
{
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
        if (plain(b->text()) == plain(text)) {
            b->click();
            return true;
        }
    }
    return false;
}

// One tick handles at most one window: it forgets closed ones, looks for a new one, and either
// answers it or, when none came, checks the time limit of the head entry.
void ModalAnswerer::poll()
{
    if (!m_queue.empty() && m_queue.front().idleAtStart < 0) {
        m_queue.front().idleAtStart = m_idleMs;
    }

    // A dialog that was answered and hidden may be run again later.
    for (int i = m_answered.size() - 1; i >= 0; --i) {
        if (!m_answered[i] || !m_answered[i]->isVisible()) {
            m_answered.removeAt(i);
        }
    }

    QWidget* modal = nullptr;
    // Popups are looked at only when the next answer is for a menu. If no menu is open, an active
    // modal still takes that answer, and the menu actions close a widget that is not a menu.
    if (!m_queue.empty() && m_queue.front().menu) {
        modal = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    if (!modal) {
        modal = QApplication::activeModalWidget();
    }
    // A window stays visible over several ticks, until its action has run or for as long as it is
    // left alone. Without this check each tick would record it again and use up another answer.
    bool seen = false;
    for (const auto& p : m_answered) {
        if (p == modal) {
            seen = true;
        }
    }
    if (modal && modal->isVisible() && !seen) {
        m_answered.append(QPointer<QWidget>(modal));
        ModalRecord record;
        record.className = QString::fromLatin1(modal->metaObject()->className());
        record.title = modal->windowTitle();
        record.text = textOf(modal);
        record.expected = !m_queue.empty();
        // Already in m_answered, the window is recorded once per showing, and the queue stays
        // untouched.
        if (m_leftAlone.contains(record.className)) {
            record.expected = true;
            m_records.append(record);
            return;
        }
        m_records.append(record);
        if (m_queue.empty()) {
            m_failures << QStringLiteral("unexpected modal %1 \"%2\": %3")
                              .arg(record.className, record.title, record.text);
            // Close it outside this tick so the dialog finishes showing first.
            QPointer<QWidget> guard(modal);
            QTimer::singleShot(0, this, [guard] {
                if (guard) {
                    closeModal(guard);
                }
            });
        } else {
            // The entry leaves the queue before its action runs, so a modal opened by the action
            // meets the next entry. Deferring the action also lets poll() return first, even if
            // the action then blocks in another exec().
            Expectation e = std::move(m_queue.front());
            m_queue.pop_front();
            QPointer<QWidget> guard(modal);
            Action action = e.action;
            QTimer::singleShot(0, this, [guard, action] {
                if (guard) {
                    action(guard);
                }
            });
        }
        return;
    }

    // An entry that became head at m_idleMs 1000 with a limit of 5000 is dropped once m_idleMs
    // exceeds 6000. The next entry starts its own time on the following tick.
    if (!m_queue.empty() && m_idleMs - m_queue.front().idleAtStart > m_queue.front().timeoutMs) {
        m_failures << QStringLiteral("expected modal (%1) did not appear").arg(m_queue.front().description);
        m_queue.pop_front();
    }
}

bool ModalAnswerer::waitUntilDone(int timeoutMs)
{
    // The loop sleeps between events, so the idle time that answers count
    // passes here; the wall-clock bound only ends a loop that never rests.
    const qint64 idleStart = m_idleMs;
    QElapsedTimer wall;
    wall.start();
    // With a timeout of 10000 the wall-clock bound is 200 seconds. The LL suffix keeps the product
    // from overflowing int.
    while (!m_queue.empty() && m_idleMs - idleStart < timeoutMs && wall.elapsed() < 20LL * timeoutMs) {
        // A nested loop really sleeps until its timer fires, which lets m_idleMs grow;
        // processEvents() alone would return without blocking.
        QEventLoop loop;
        QTimer::singleShot(m_timer->interval(), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Let the last answer's deferred click run.
    QCoreApplication::processEvents();
    // True also when answers were dropped for lack of a window, so failures() has to be checked as
    // well.
    return m_queue.empty();
}

void ModalAnswerer::clear()
{
    // Queued answers, the classes left alone and the windows already handled are kept.
    m_records.clear();
    m_failures.clear();
}

QString ModalAnswerer::writeTranscript(const QString& fileName) const
{
    const QString file = Artifacts::path(fileName);
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream s(&out);
        s.setCodec("UTF-8");
        for (const ModalRecord& r : m_records) {
            // Line breaks in the text become spaces to keep one line per modal. The path is
            // returned even if the file could not be opened.
            s << r.className << " | " << r.title << " | " << QString(r.text).replace('\n', ' ') << "\n";
        }
    }
    return file;
}
