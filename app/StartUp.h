#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QRect;
class QSettings;
class QTranslator;
class QWidget;

// The steps of program start-up that come before and around the main window.
namespace StartUp {

// What the settings and the command line fix before the application object exists.
struct Launch
{
    int mode = 1;         // 1 single-user, 2 network
    bool restart = false; // started with the argument "restart"
};

// "QT_SCALE_FACTOR" for a manual scale step: (f - 1) / 10 + 1 in 32-bit float,
// with one decimal.
QString scaleFactorText(float factor);
// Applies "scaling_mode" / "scaling_factor" of the store to the environment.
void applyDisplayScaling(QSettings& store);
// "NETWORK" (exactly) is mode 2, anything else mode 1.
int modeFromSetting(const QString& text);
// Whether any argument, the program path included, is "restart".
bool hasRestartArgument(int argc, char** argv);
// Arguments of a restart: those after the program path, without any
// "restart", followed by one "restart".
QStringList restartArguments(const QStringList& processArguments);
// Starts a detached process; true when it started.
using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
// Replaces the starter (tests); an empty one restores QProcess::startDetached.
void setStarter(Starter starter);
// Starts this program again with the restart arguments of this process;
// true when the new process started.
bool restartProgram();
// Whether restartProgram() started a new process: this one is ending.
bool restartStarted();
// Steps that need no application object: scaling, mode and restart flag.
Launch prepare(int argc, char** argv);

// A primary screen of at least 1920 x 1080.
bool isLargeScreen(const QRect& geometry);
// On a first start on a large screen stores "detected_scaling_factor" = 3.
void recordLargeScreen(QSettings& settings, const QRect& geometry);

// File name of the translation of a language; empty for English and for
// names outside the list.
QString translationFileName(const QString& language);
// Loads the translation of "language" from the folder. English counts as
// loaded with nothing loaded. Sets rightToLeft for Arabic and Urdu when loaded.
bool loadTranslation(QTranslator& translator, const QString& language, const QString& folder,
                     bool* rightToLeft);
// Tells the user that the language file is missing and falls back to English.
void reportMissingTranslation(QWidget* parent, QSettings& settings, const QString& language);

}
