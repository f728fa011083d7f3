#pragma once

#include <QObject>
#include <QString>

// Words of the user interface that depend on the kind of shop ("BUSINESS_TYPE"),
// and the product attribute captions and flags, where a value stored by the
// product-display options wins over the business type's default.
class ConfigSettings : public QObject
{
    Q_OBJECT

public:
    // The one instance; re-reads the business type on every call.
    static ConfigSettings* instance();

    void reload();

    QString unitNameHint() const;
    QString subUnitNameHint() const;
    QString itemsPerUnitHint() const;
    QString businessSuffix() const;

    QString attribute1Caption() const;
    QString attribute2Caption() const;
    QString attribute3Caption() const;
    QString subCategoryCaption() const;

    bool isAttribute1Shown() const;
    bool isAttribute2Shown() const;
    bool isAttribute3Shown() const;
    bool isAttribute1Printed() const;
    bool isAttribute2Printed() const;
    bool isAttribute3Printed() const;

    QString businessType;

private:
    ConfigSettings();

    QString caption(const QString& key, const char* fallback) const;
    bool flag(const QString& key, bool fallback) const;
};
