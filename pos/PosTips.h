#pragma once

#include <QString>

class QWidget;

// A tip of the sales screen, built only when it will be shown: the tips
// dialog builds its whole form at construction, too slow for a scan.
class PosTips
{
public:
    // Whether tip `id` is shown (tips on, and the tip itself not switched off).
    static bool shows(const QString& id);
    static void show(const QString& id, const QString& title, const QString& text, QWidget* parent, bool html);
};
