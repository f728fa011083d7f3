#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;

// Modeless please-wait window: a text above a busy bar, or an animation.
// It never closes itself; callers show it, process events and destroy it.
class Progress : public QDialog
{
    Q_OBJECT

public:
    Progress(QWidget* parent, QString text, bool animated);
    ~Progress() override;

    // Replaces the text above the busy bar.
    void setText(const QString& text);

private:
    QLabel* label = nullptr;
};
