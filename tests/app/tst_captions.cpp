/*
 * Checks which captions, input hints and visibility flags ConfigSettings gives for a stored
 * business type, and that values stored for single keys take precedence over those of the type.
 * Each test writes to the settings store first and then fetches ConfigSettings::instance(),
 * because a change is expected to show at the next fetch. init() clears the keys involved, so a
 * test that stores nothing sees the defaults.
 */
#include "CAppContext.h"
#include "ConfigSettings.h"
#include "Constants.h"
#include "SettingsStore.h"
#include "TestMain.h"

#include <QSettings>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QSettings* store()
{
    return CAppContext::instance()->settings;
}

}

class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Write everything while the test's home still exists.
    void cleanupTestCase()
    {
        store()->sync();
    }

    // Qt Test calls this before every test function and every data row, so a type, caption or flag
    // stored by one row cannot reach the next.
    void init()
    {
        store()->remove("BUSINESS_TYPE");
        // The keys are removed rather than blanked, because an empty caption counts as a stored
        // one: storedCaptionsWin() stores "" and gets "" back.
        for (const char* key : {"product_attrib_1", "product_attrib_2", "product_attrib_3", "product_sub_category",
                                "product_attrib_1_show", "product_attrib_2_show", "product_attrib_3_show",
                                "product_attrib_1_print", "product_attrib_2_print", "product_attrib_3_print"}) {
            store()->remove(key);
        }
    }

    void absentTypeIsOther()
    {
        ConfigSettings* config = ConfigSettings::instance();
        QCOMPARE(config->businessType, QString("OTHER"));
        QCOMPARE(config->unitNameHint(), QString("E.g. Kg or Kilogram"));
        QCOMPARE(config->subUnitNameHint(), QString("E.g. g or gram"));
        QCOMPARE(config->itemsPerUnitHint(), QString("E.g. Enter 1000 if the unit name is Kg"));
        QCOMPARE(config->businessSuffix(), QString());
        QCOMPARE(config->attribute1Caption(), QString("Size"));
        QCOMPARE(config->attribute2Caption(), QString("Color"));
        QCOMPARE(config->attribute3Caption(), QString("Packaging"));
        QCOMPARE(config->subCategoryCaption(), QString("Brand"));
        QVERIFY(config->isAttribute1Shown());
        QVERIFY(config->isAttribute2Shown());
        QVERIFY(config->isAttribute3Shown());
        QVERIFY(config->isAttribute1Printed());
        QVERIFY(config->isAttribute2Printed());
        // Attribute 3 is the exception among the defaults: shown on screen but not printed.
        QVERIFY(!config->isAttribute3Printed());
    }

    // The captions column lists attributes 1, 2 and 3 and then the sub category, the order in
    // which byType() collects them.
    void byType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("attribute3Shown");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("unitHint");

        // Types are compared exactly: lower case is an unknown type.
        QTest::newRow("pharmacy") << "pharmacy" << QStringList{"Size", "Color", "Attribute 3", "Sub Category"}
                                  << false << QString() << "E.g. Kg or Kilogram";
        // The suffix begins with a blank that belongs to the expected text.
        QTest::newRow("PHARMACY") << "PHARMACY" << QStringList{"Potency", "Form Type", "Packaging", "Brand"}
                                  << true << " for Pharmacy" << "Pack, P, Inj, etc.";
        QTest::newRow("CAFE") << "CAFE" << QStringList{"Size", "Toppings", "Attribute 3", "Sub Category"}
                              << false << " for Cafe & Restaurant" << "Optional";
        // The bakery suffix keeps its trailing blank.
        QTest::newRow("BAKERY") << "BAKERY" << QStringList{"Size", "Toppings", "Flavor", "Sub Category"}
                                << true << " for Bakery Business " << "E.g. Kg or Kilogram";
        QTest::newRow("SHOES") << "SHOES" << QStringList{"Size", "Color", "Attribute 3", "Brand"}
                               << false << " for Shoes Business" << "Not required";
    }

    void byType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, captions);
        QFETCH(bool, attribute3Shown);
        QFETCH(QString, suffix);
        QFETCH(QString, unitHint);

        // Stored before instance() is called, since that call is what has to pick up the type.
        store()->setValue("BUSINESS_TYPE", type);
        ConfigSettings* config = ConfigSettings::instance();
        QCOMPARE(config->businessType, type);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // between macro arguments.
        QCOMPARE((QStringList{config->attribute1Caption(), config->attribute2Caption(), config->attribute3Caption(),
                              config->subCategoryCaption()}),
                 captions);
        QCOMPARE(config->isAttribute3Shown(), attribute3Shown);
        QCOMPARE(config->businessSuffix(), suffix);
        QCOMPARE(config->unitNameHint(), unitHint);
    }

    // An invalid QVariant stands for a key that is not stored. CAFE hides attribute 3 by itself,
    // so the rows expecting true are those that show a stored flag overriding the type.
    void storedFlagWins_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");

        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        // An INI settings file holds values as text, so a flag read back from disk can arrive as a
        // string instead of a bool.
        QTest::newRow("text true") << QVariant("true") << true;
        QTest::newRow("text 1") << QVariant("1") << true;
        QTest::newRow("text false") << QVariant("false") << false;
        QTest::newRow("empty") << QVariant("") << false;
    }

    // CAFE hides attribute 3 until the options store a flag.
    void storedFlagWins()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);

        store()->setValue("BUSINESS_TYPE", CAFE);
        // For the "absent" row nothing is written, and init() has already removed the key.
        if (stored.isValid()) {
            store()->setValue("product_attrib_3_show", stored);
        }
        QCOMPARE(ConfigSettings::instance()->isAttribute3Shown(), shown);
    }

    void storedCaptionsWin()
    {
        store()->setValue("BUSINESS_TYPE", PHARMACY);
        // The stored empty text replaces PHARMACY's "Potency", while attribute 2, which has no
        // stored caption, still falls back to "Form Type".
        store()->setValue("product_attrib_1", "");
        store()->setValue("product_sub_category", "Maker");
        ConfigSettings* config = ConfigSettings::instance();
        QCOMPARE(config->attribute1Caption(), QString(""));
        QCOMPARE(config->attribute2Caption(), QString("Form Type"));
        QCOMPARE(config->subCategoryCaption(), QString("Maker"));
    }

    // The business-type dialog stores a new type through a store of its own.
    void newTypeSeenAtNextInstance()
    {
        QCOMPARE(ConfigSettings::instance()->businessType, QString("OTHER"));
        {
            // The inner scope destroys this store before the next check, and QSettings writes its
            // pending changes on destruction.
            auto dialogStore = openSettingsStore();
            dialogStore->setValue("BUSINESS_TYPE", GROCERY);
        }
        QCOMPARE(ConfigSettings::instance()->businessType, QString("GROCERY"));
        QCOMPARE(ConfigSettings::instance()->businessSuffix(), QString(" for Grocery & Retail"));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
CORVALO_TEST_MAIN(TestCaptions)
#include "tst_captions.moc"
