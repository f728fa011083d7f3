/*
 * Builds a small waiting dialog in one of two forms, chosen once in the constructor: a looping
 * picture, or a text above a busy bar. Both use the same label.
 */
#include "Progress.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QByteArray>
#include <QSizePolicy>

Progress::Progress(QWidget* parent, QString text, bool animated) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(this);
    layout->addWidget(label);

    if (animated) {
        label->setStyleSheet(QStringLiteral("max-width:16000px; max-height:16000px"));
        // The dialog is the movie's parent and frees it; setMovie does not take ownership.
        auto* movie = new QMovie(QStringLiteral(":/resources/images/payment_proccessing.gif"), QByteArray(), this);
        label->setMovie(movie);
        movie->start();
        // The animated form ends here: it ignores the text and has no bar or fixed size.
        return;
    }

    label->setText(text.isEmpty() ? tr("Please wait...") : text);
    auto* bar = new QProgressBar(this);
    // Equal minimum and maximum of 0 make the bar show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setValue(0);
    layout->addWidget(bar);
    setStyleSheet(QStringLiteral("QProgressBar\n{\nborder-style: solid;\nborder: 2px solid gray;\nborder-radius: 8px;\n\n}\n\n\n"
                                 " QProgressBar::chunk {\n    min-height: 50px;\n    max-height: 100px;\n"
                                 "    min-width: 400px;\n   max-width: 600px;\n }\n"));
    // Fixed at 300 x 50: the layout must not grow the window.
    setFixedSize(300, 50);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Progress::~Progress() = default;

void Progress::setText(const QString& text)
{
    label->setText(text);
}
