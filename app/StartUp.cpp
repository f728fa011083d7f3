/*
 * Prepares the process before the application object exists, and later helps with the language
 * choice and restarts. prepare() must run before QApplication is built, because Qt takes
 * QT_SCALE_FACTOR and the high-DPI attribute into account at that point. A restart launches the
 * same executable with the argument "restart" added, which hasRestartArgument() in the new process
 * turns into Launch::restart.
 */
#include "StartUp.h"

#include "SettingsStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTranslator>
#include <QCoreApplication>
#include <QLatin1String>
#include <QObject>
#include <QWidget>
#include <QVariant>

namespace StartUp {

QString scaleFactorText(float factor)
{
    // A stored step of 1 gives 1.0, 3 gives 1.2 and 6 gives 1.5: each step above 1 adds a tenth.
    const float scale = (factor - 1.0f) / 10.0f + 1.0f;
    return QString::number(static_cast<double>(scale), 'f', 1);
}

void applyDisplayScaling(QSettings& store)
{
    if (store.value(QStringLiteral("scaling_mode"), 0).toInt() == 1) {
        // A restarted program inherits the environment, so a factor set by an earlier run would
        // otherwise still apply on top of Qt's own scaling.
        qunsetenv("QT_SCALE_FACTOR");
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        return;
    }
    const float factor = store.value(QStringLiteral("scaling_factor"), 1).toFloat();
    qputenv("QT_SCALE_FACTOR", scaleFactorText(factor).toUtf8());
}

int modeFromSetting(const QString& text)
{
    // Text other than exactly "NETWORK", an empty one included, selects mode 1.
    return text == QLatin1String("NETWORK") ? 2 : 1;
}

bool hasRestartArgument(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "restart") == 0) {
            return true;
        }
    }
    return false;
}

Launch prepare(int argc, char** argv)
{
    Launch launch;
    {
        const auto store = openSettingsStore();
        applyDisplayScaling(*store);
        launch.mode = modeFromSetting(store->value(QStringLiteral("CORVALO_MODE"), QStringLiteral("EXPRESS")).toString());
    }
    launch.restart = hasRestartArgument(argc, argv);
    return launch;
}

bool isLargeScreen(const QRect& geometry)
{
    // 1920 x 1080 just qualifies; the same screen turned upright, 1080 wide and 1920 high, does
    // not.
    return geometry.height() >= 1080 && geometry.width() >= 1920;
}

void recordLargeScreen(QSettings& settings, const QRect& geometry)
{
    // A missing entry counts as 1, so a large screen is recorded until FIRST_TIME_START is stored
    // as 0.
    if (settings.value(QStringLiteral("FIRST_TIME_START"), 1).toInt() == 0) {
        return;
    }
    if (isLargeScreen(geometry)) {
        settings.setValue(QStringLiteral("detected_scaling_factor"), 3);
        settings.sync();
    }
}

QString translationFileName(const QString& language)
{
    static const struct
    {
        const char* language;
        const char* file;
    } files[] = {
        {"Chinese Simplified", "corvalo_cn.qm"}, {"Arabic", "corvalo_ar.qm"},   {"Spanish", "corvalo_es.qm"},
        {"French", "corvalo_fr.qm"},             {"German", "corvalo_de.qm"},   {"Italian", "corvalo_it.qm"},
        {"Portuguese", "corvalo_pt.qm"},         {"Russian", "corvalo_ru.qm"},  {"Hindi", "corvalo_hi.qm"},
        {"Urdu", "corvalo_ur.qm"},               {"Japanese", "corvalo_jp.qm"}, {"Korean", "corvalo_ko.qm"},
        {"Malay", "corvalo_ml.qm"},              {"Bengali", "corvalo_bn.qm"},
    };
    for (const auto& entry : files) {
        if (language == QLatin1String(entry.language)) {
            return QString::fromLatin1(entry.file);
        }
    }
    return QString();
}

bool loadTranslation(QTranslator& translator, const QString& language, const QString& folder, bool* rightToLeft)
{
    *rightToLeft = false;
    // English has no file in the table and counts as loaded, with the translator left untouched.
    if (language == QLatin1String("English")) {
        return true;
    }
    const QString file = translationFileName(language);
    if (file.isEmpty()) {
        return false;
    }
    const bool loaded = translator.load(file, folder);
    if (loaded && (language == QLatin1String("Arabic") || language == QLatin1String("Urdu"))) {
        *rightToLeft = true;
    }
    return loaded;
}

void reportMissingTranslation(QWidget* parent, QSettings& settings, const QString& language)
{
    QMessageBox::information(parent, QObject::tr("Language"),
                             language + QObject::tr(" language settings file not found. Please contact support and install desired language settings."),
                             QMessageBox::Ok);
    settings.setValue(QStringLiteral("language"), QStringLiteral("English"));
}

}

namespace {

StartUp::Starter& currentStarter()
{
    // An empty starter, the state until setStarter() is called, makes restartProgram() use
    // QProcess.
    static StartUp::Starter starter;
    return starter;
}

bool restartHasStarted = false;

}

QStringList StartUp::restartArguments(const QStringList& processArguments)
{
    QStringList arguments;
    // Index 0 is the program path. An earlier "restart" is dropped before one is appended, so
    // {app, -x, restart} becomes {-x, restart} and repeated restarts do not pile it up.
    for (int i = 1; i < processArguments.size(); ++i) {
        if (processArguments.at(i) != QLatin1String("restart")) {
            arguments << processArguments.at(i);
        }
    }
    arguments << QStringLiteral("restart");
    return arguments;
}

void StartUp::setStarter(Starter starter)
{
    currentStarter() = std::move(starter);
}

bool StartUp::restartProgram()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = restartArguments(QCoreApplication::arguments());
    const Starter& starter = currentStarter();
    const bool started = starter ? starter(program, arguments) : QProcess::startDetached(program, arguments);
    // Stays true once a start has succeeded, even if a later attempt fails.
    restartHasStarted = restartHasStarted || started;
    return started;
}

bool StartUp::restartStarted()
{
    return restartHasStarted;
}
