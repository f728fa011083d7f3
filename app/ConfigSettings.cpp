/*
 * Supplies interface texts and attribute settings that depend on the business type. The type is
 * read from the settings store into a field, and each query then looks it up in constant tables of
 * hints or profiles. Captions and flags first ask the store for a key of their own and use a
 * default only when that key is absent. Table texts are kept untranslated and translated when
 * asked for, so they follow the translator installed at that moment.
 */
#include "ConfigSettings.h"

#include "CAppContext.h"
#include "Constants.h"

#include <QSettings>
#include <QVariant>

namespace {

// Example texts for the three unit fields of a product. They are only marked for translation here,
// under the context that tr uses later; a text marked under another context would not be found.
struct Hints
{
    const char* unitName;
    const char* subUnitName;
    const char* itemsPerUnit;
};

const Hints pharmacyHints = {
    QT_TRANSLATE_NOOP("ConfigSettings", "Pack, P, Inj, etc."),
    QT_TRANSLATE_NOOP("ConfigSettings", "E.g. Tab, T, tablet"),
    QT_TRANSLATE_NOOP("ConfigSettings", "E.g. Enter 10 if a pack has 10 tablets"),
};
const Hints optionalHints = {
    QT_TRANSLATE_NOOP("ConfigSettings", "Optional"),
    QT_TRANSLATE_NOOP("ConfigSettings", "Optional"),
    QT_TRANSLATE_NOOP("ConfigSettings", "Enter 1 here if selling as a whole single item"),
};
const Hints notRequiredHints = {
    QT_TRANSLATE_NOOP("ConfigSettings", "Not required"),
    QT_TRANSLATE_NOOP("ConfigSettings", "Not required"),
    QT_TRANSLATE_NOOP("ConfigSettings", "Not required"),
};
const Hints weightHints = {
    QT_TRANSLATE_NOOP("ConfigSettings", "E.g. Kg or Kilogram"),
    QT_TRANSLATE_NOOP("ConfigSettings", "E.g. g or gram"),
    QT_TRANSLATE_NOOP("ConfigSettings", "E.g. Enter 1000 if the unit name is Kg"),
};

// Types without a branch of their own, such as GROCERY, BAKERY and OTHER, and any unknown text get
// the weight examples.
const Hints& hintsFor(const QString& type)
{
    if (type == PHARMACY) {
        return pharmacyHints;
    }
    if (type == CAFE || type == ELECTRONICS || type == GARMENTS) {
        return optionalHints;
    }
    if (type == SHOES) {
        return notRequiredHints;
    }
    return weightHints;
}

// Default captions and whether attribute 3 is shown, by business type.
struct Profile
{
    // Holds the address of the type constant, not a copy, so building the table does not depend on
    // that string being initialized already.
    const QString* type;
    const char* suffix;
    const char* attribute1;
    const char* attribute2;
    const char* attribute3;
    const char* subCategory;
    bool attribute3Shown;
};

const Profile profiles[] = {
    {&PHARMACY, QT_TRANSLATE_NOOP("ConfigSettings", " for Pharmacy"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Potency"), QT_TRANSLATE_NOOP("ConfigSettings", "Form Type"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Packaging"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), true},
    {&ELECTRONICS, QT_TRANSLATE_NOOP("ConfigSettings", " for Electronics Business"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Capacity"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Screen Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), true},
    {&CAFE, QT_TRANSLATE_NOOP("ConfigSettings", " for Cafe & Restaurant"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Toppings"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Attribute 3"), QT_TRANSLATE_NOOP("ConfigSettings", "Sub Category"), false},
    {&GARMENTS, QT_TRANSLATE_NOOP("ConfigSettings", " for Garments & Apparel"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Attribute 3"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), false},
    {&GROCERY, QT_TRANSLATE_NOOP("ConfigSettings", " for Grocery & Retail"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Packaging"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), true},
    {&OTHER, "",
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Packaging"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), true},
    {&BAKERY, QT_TRANSLATE_NOOP("ConfigSettings", " for Bakery Business "),
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Toppings"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Flavor"), QT_TRANSLATE_NOOP("ConfigSettings", "Sub Category"), true},
    {&SHOES, QT_TRANSLATE_NOOP("ConfigSettings", " for Shoes Business"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
     QT_TRANSLATE_NOOP("ConfigSettings", "Attribute 3"), QT_TRANSLATE_NOOP("ConfigSettings", "Brand"), false},
};

// Any stored value that is not one of the eight types.
const Profile otherValueProfile = {
    nullptr, "",
    QT_TRANSLATE_NOOP("ConfigSettings", "Size"), QT_TRANSLATE_NOOP("ConfigSettings", "Color"),
    QT_TRANSLATE_NOOP("ConfigSettings", "Attribute 3"), QT_TRANSLATE_NOOP("ConfigSettings", "Sub Category"), false};

// Never returns null. The entry for unknown values has no type pointer and must stay outside the
// table, since the loop dereferences each one. OTHER and an unknown text differ: OTHER shows
// attribute 3 as "Packaging", an unknown text hides it.
const Profile& profileFor(const QString& type)
{
    for (const auto& profile : profiles) {
        if (*profile.type == type) {
            return profile;
        }
    }
    return otherValueProfile;
}

QSettings* store()
{
    return CAppContext::instance()->settings;
}

// An empty text is not translated: it would return the translation file's header.
QString translated(const char* text)
{
    return *text ? ConfigSettings::tr(text) : QString();
}

}

ConfigSettings::ConfigSettings() = default;

// Callers share one object, so a call here also updates the type seen through pointers obtained
// earlier.
ConfigSettings* ConfigSettings::instance()
{
    static ConfigSettings settings;
    settings.reload();
    return &settings;
}

void ConfigSettings::reload()
{
    // A missing key counts as OTHER and therefore finds a table entry; only a stored text that
    // matches no type reaches the fallback profile.
    businessType = store()->value(QStringLiteral("BUSINESS_TYPE"), OTHER).toString();
}

QString ConfigSettings::unitNameHint() const
{
    // The hints come from the type alone; unlike the captions, they have no key in the store that
    // could replace them.
    return tr(hintsFor(businessType).unitName);
}

QString ConfigSettings::subUnitNameHint() const
{
    return tr(hintsFor(businessType).subUnitName);
}

QString ConfigSettings::itemsPerUnitHint() const
{
    return tr(hintsFor(businessType).itemsPerUnit);
}

QString ConfigSettings::businessSuffix() const
{
    // The suffix may be empty, as for OTHER, so it goes through the helper that leaves empty texts
    // untranslated. The other suffixes start with a blank and can be appended directly to a title.
    return translated(profileFor(businessType).suffix);
}

// The test is for the key's presence, not its content: a caption stored as empty text is returned
// empty and does not bring back the default. Stored captions are returned as they are; only the
// fallback is translated.
QString ConfigSettings::caption(const QString& key, const char* fallback) const
{
    if (store()->contains(key)) {
        return store()->value(key).toString();
    }
    return tr(fallback);
}

bool ConfigSettings::flag(const QString& key, bool fallback) const
{
    // Testing for the key lets a stored false win over a default of true.
    if (store()->contains(key)) {
        return store()->value(key).toBool();
    }
    return fallback;
}

QString ConfigSettings::attribute1Caption() const
{
    return caption(QStringLiteral("product_attrib_1"), profileFor(businessType).attribute1);
}

QString ConfigSettings::attribute2Caption() const
{
    return caption(QStringLiteral("product_attrib_2"), profileFor(businessType).attribute2);
}

QString ConfigSettings::attribute3Caption() const
{
    // Independent of the shown flag: with nothing stored, SHOES still returns "Attribute 3" here
    // although that attribute is hidden by default.
    return caption(QStringLiteral("product_attrib_3"), profileFor(businessType).attribute3);
}

QString ConfigSettings::subCategoryCaption() const
{
    return caption(QStringLiteral("product_sub_category"), profileFor(businessType).subCategory);
}

bool ConfigSettings::isAttribute1Shown() const
{
    return flag(QStringLiteral("product_attrib_1_show"), true);
}

bool ConfigSettings::isAttribute2Shown() const
{
    return flag(QStringLiteral("product_attrib_2_show"), true);
}

bool ConfigSettings::isAttribute3Shown() const
{
    // The only flag whose default depends on the business type. With no stored value PHARMACY
    // gives true and GARMENTS false; a stored value overrides either.
    return flag(QStringLiteral("product_attrib_3_show"), profileFor(businessType).attribute3Shown);
}

bool ConfigSettings::isAttribute1Printed() const
{
    return flag(QStringLiteral("product_attrib_1_print"), true);
}

bool ConfigSettings::isAttribute2Printed() const
{
    return flag(QStringLiteral("product_attrib_2_print"), true);
}

bool ConfigSettings::isAttribute3Printed() const
{
    // Off by default for every business type, even those that show attribute 3, so printing it
    // needs a stored true.
    return flag(QStringLiteral("product_attrib_3_print"), false);
}
