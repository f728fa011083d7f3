#pragma once

#include <QObject>
#include <QString>

#include <map>

// The two switches of one tip.
struct MessageFlags
{
    bool show = false;    // the tip is shown
    bool changed = false; // set since start: written at every save
};

// Per-tip switches ("err_msg_1" ... "err_msg_57"), kept while the program runs
// and stored in the settings store.
class MessageSettings : public QObject
{
    Q_OBJECT

public:
    static MessageSettings* instance();

    // Reads the stored switch of every id (default: shown).
    void loadSettings();
    // Writes the switches marked changed.
    void saveSettings();

    // Ordered by id. The index operator inserts a missing id with both flags false.
    std::map<QString, MessageFlags> messageFlags;

private:
    MessageSettings();
};
