/*
 * Builds the process-wide context on first use and answers questions about formats, locale,
 * permissions and rounding from it. The settings store is opened first, because the date format,
 * time format and locale are all read from it. The display formats are cached until their load
 * method runs again, whereas the SQL date format is looked up in the store at each call. The
 * rounding functions use no context state: they work on the magnitude, scale by a power of ten and
 * put the sign back.
 */
#include "CAppContext.h"

#include "SettingsStore.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <QLatin1String>
#include <QVariant>

namespace {

const QString DATE_FORMAT_KEY = QStringLiteral("DATE_FORMAT");
const QString DEFAULT_DATE_FORMAT = QStringLiteral("YYYY/MM/DD");

struct DateFormatChoice
{
    const char* stored;
    const char* display;
    const char* sql;
};

// The stored text is only a lookup key, compared exactly; both output forms use dashes.
// "DD/MM/YYYY" gives "dd-MM-yyyy" on screen and '%d-%m-%Y' in SQL, where the quotes are part of
// the entry.
const DateFormatChoice dateFormats[] = {
    {"YYYY/MM/DD", "yyyy-MM-dd", "'%Y-%m-%d'"},
    {"MM/DD/YYYY", "MM-dd-yyyy", "'%m-%d-%Y'"},
    {"DD/MM/YYYY", "dd-MM-yyyy", "'%d-%m-%Y'"},
};

const DateFormatChoice* findDateFormat(const QString& stored)
{
    for (const auto& choice : dateFormats) {
        if (stored == QLatin1String(choice.stored)) {
            return &choice;
        }
    }
    return nullptr;
}

QLocale* makeLocale(int index)
{
    return new QLocale(CAppContext::localeForIndex(index));
}

// Raises ten by repeated squaring. For 3 (binary 11) the result goes 1, 10, 1000 while the base
// goes 10, 100; for -2 it computes 100 and returns 0.01.
double powerOfTen(int decimals)
{
    // Negating after the cast to unsigned keeps even the smallest int defined.
    unsigned exponent = decimals < 0 ? 0u - static_cast<unsigned>(decimals) : static_cast<unsigned>(decimals);
    double base = 10.0;
    double result = 1.0;
    while (exponent != 0) {
        if (exponent & 1u) {
            result *= base;
        }
        base *= base;
        exponent >>= 1;
    }
    return decimals < 0 ? 1.0 / result : result;
}

// A scaled amount within 1e-9 of an integer is that integer: it stands for a
// decimal amount the binary value cannot hold exactly (4.35 * 100 = 434.99999...).
double snap(double scaled)
{
    const double nearest = std::round(scaled);
    return std::fabs(scaled - nearest) <= 1e-9 ? nearest : scaled;
}

// Expects a value that is not negative. 1.005 at scale 100 gives about 100.49999999999999; adding
// 0.5 and snapping makes 101, so the result is 1.01, where a plain floor would give 1.00.
double nearestOfMagnitude(double magnitude, double scale)
{
    return std::floor(snap(magnitude * scale + 0.5)) / scale;
}

}

CAppContext* CAppContext::instance()
{
    static CAppContext context;
    return &context;
}

CAppContext::CAppContext()
{
    // The context takes ownership of the store here and deletes it in the destructor.
    settings = openSettingsStore().release();
    loadDateFormat();
    loadTimeFormat();
    if (settings->contains(QStringLiteral("locale_lang_index"))) {
        locale = makeLocale(settings->value(QStringLiteral("locale_lang_index")).toInt());
    } else {
        locale = new QLocale();
    }
}

CAppContext::~CAppContext()
{
    delete settings;
    delete locale;
}

QString CAppContext::dateFormat() const
{
    return dateFormatString;
}

QString CAppContext::timeFormat() const
{
    return timeFormatString;
}

// A missing key counts as the default format; a stored text not in the table leaves the cached
// format as it was.
void CAppContext::loadDateFormat()
{
    const auto* choice = findDateFormat(settings->value(DATE_FORMAT_KEY, DEFAULT_DATE_FORMAT).toString());
    if (choice) {
        dateFormatString = QLatin1String(choice->display);
    }
}

void CAppContext::loadTimeFormat()
{
    switch (settings->value(QStringLiteral("time_format"), 0).toInt()) {
    case 0:
        timeFormatString = QStringLiteral("hh:mm:ss");
        break;
    case 1:
        timeFormatString = QStringLiteral("h:mm:ss AP");
        break;
    default:
        timeFormatString = QStringLiteral("h:mm:ss ap");
        break;
    }
}

// In the toolkit's numbering 1 is the C locale, so index 1 needs its own branch; numbers outside
// the language range give the default locale.
QLocale CAppContext::localeForIndex(int index)
{
    if (index == 1) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    if (index < 0 || index > QLocale::LastLanguage) {
        return QLocale();
    }
    return QLocale(static_cast<QLocale::Language>(index), QLocale::AnyCountry);
}

void CAppContext::reloadLocale()
{
    // Screens keep this object (pointer or reference): it changes in place.
    const QLocale chosen = localeForIndex(settings->value(QStringLiteral("locale_lang_index"), 0).toInt());
    if (locale) {
        *locale = chosen;
    } else {
        locale = new QLocale(chosen);
    }
}

QString CAppContext::theme() const
{
    return themeName;
}

QString CAppContext::userName()
{
    // The substitute is stored, so code reading the field directly also sees it from then on.
    if (loginName.isEmpty()) {
        loginName = QStringLiteral("DEFAULT USER");
    }
    return loginName;
}

QString CAppContext::userRole() const
{
    return roleName;
}

QString CAppContext::currentLoginLogId() const
{
    return loginLogId;
}

// The administrator role passes without a look at the list; for other roles an empty list denies
// every module.
bool CAppContext::hasPermission(int moduleId) const
{
    if (roleName == QLatin1String("ADMINISTRATOR")) {
        return true;
    }
    return std::find(modulePermissions.begin(), modulePermissions.end(), moduleId) != modulePermissions.end();
}

void CAppContext::setModulePermissions(std::list<int> ids)
{
    modulePermissions = std::move(ids);
}

QString CAppContext::sqlDateFormat() const
{
    const auto* choice = findDateFormat(settings->value(DATE_FORMAT_KEY, DEFAULT_DATE_FORMAT).toString());
    return choice ? QLatin1String(choice->sql) : QString();
}

QString CAppContext::sqlDateFormatExpression(QString column, QString alias) const
{
    const QString format = sqlDateFormat();
    // The two dialects take their arguments in opposite order: strftime wants the format first,
    // DATE_FORMAT the column.
    if (databaseType == 1) {
        return " strftime(" + format + "," + column + ") as '" + alias + "'";
    }
    return " DATE_FORMAT(" + column + "," + format + ") as '" + alias + "'";
}

double CAppContext::roundNearest(double value, int decimals)
{
    const double scale = powerOfTen(decimals);
    if (value < 0) {
        return -nearestOfMagnitude(-value, scale);
    }
    return nearestOfMagnitude(value, scale);
}

// Snapping before ceil stops binary noise from adding a step: 1.1 * 100 is 110.00000000000001,
// which must stay 110 and not become 111. For 1234 and -2 decimals, 12.34 becomes 13 and the
// result is 1300.
double CAppContext::roundUp(double value, int decimals)
{
    const double scale = powerOfTen(decimals);
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    const double result = nearestOfMagnitude(std::ceil(snap(magnitude * scale)) / scale, scale);
    return negative ? -result : result;
}

// Here the noise matters from below: 4.35 * 100 falls just under 435, and without the snap floor
// would give 4.34.
double CAppContext::roundDown(double value, int decimals)
{
    const double scale = powerOfTen(decimals);
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    const double result = nearestOfMagnitude(std::floor(snap(magnitude * scale)) / scale, scale);
    return negative ? -result : result;
}

QString searchEditStyleSheet()
{
    return QStringLiteral("QLineEdit { Qborder: none; background-color: yellow; "
                          "background-image: url(:/resources/images/search.png); "
                          "background-repeat: no-repeat; background-position: left; "
                          "padding: 2 2 2 20; } ");
}
