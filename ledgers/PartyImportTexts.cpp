/*
 * Checks the four text fields of an import line against their column lengths and words the refusal
 * for the first one that is too long.
 */
#include "PartyImportTexts.h"

#include "ColumnLengths.h"

#include <QCoreApplication>
#include <QStringList>

namespace PartyImportTexts {

QString tooLong(const char* table, const QStringList& fields, int line)
{
    // Fields 2 to 5 of a customer or vendor line.
    const struct
    {
        const char* column;
        const char* caption;
    } texts[] = {{"NAME", QT_TRANSLATE_NOOP("PartyImportTexts", "Name")},
                {"ADDRESS", QT_TRANSLATE_NOOP("PartyImportTexts", "Address")},
                {"EMAIL", QT_TRANSLATE_NOOP("PartyImportTexts", "Email")},
                {"CONTACT_NUMBER", QT_TRANSLATE_NOOP("PartyImportTexts", "Contact")}};
    // Element 0 is skipped, so the list needs at least five elements. A text exactly as long as
    // its column passes: with a limit of 50, 51 characters are refused.
    for (int i = 0; i < 4; ++i) {
        const int most = ColumnLengths::of(table, texts[i].column);
        if (fields.at(i + 1).size() > most) {
            return QCoreApplication::translate("PartyImportTexts", "Line %1: %2 is longer than %3 characters.")
                .arg(line)
                .arg(QCoreApplication::translate("PartyImportTexts", texts[i].caption))
                .arg(most);
        }
    }
    return QString();
}

}
