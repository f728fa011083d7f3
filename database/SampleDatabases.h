#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class CDBManagerLite;
class QIODevice;
class QSqlQuery;

// Sample databases of single-user mode: a new inventory file with the
// catalogue of a business type, or an empty sales file, made from a script
// among the program's resources in the folder "Corvalo" of the home folder.
class SampleDatabases
{
    Q_DECLARE_TR_FUNCTIONS(SampleDatabases)

public:
    enum Kind { Inventory = 1, Sales = 2 };

    // Resource name of the inventory script for a "BUSINESS_TYPE" value.
    static QString inventoryScript(const QString& businessType);
    static QString salesScript();

    // Makes a new sample database of `kind` from `script` through the back
    // end's file creation (one transaction on the work connection) and
    // records it as the active database. True only when the file was made
    // from the whole script; otherwise the new file is deleted and the
    // settings keep naming the databases they named before. A target file
    // that exists already (two calls within one second) is refused.
    static bool create(CDBManagerLite& backEnd, QIODevice* script, Kind kind);

    // Runs the script's statements on `query`, inside the caller's
    // transaction, which the script's final "COMMIT" line leaves to the
    // caller to commit. The sample pictures beside the program are copied
    // into `imagesFolder` first (when it is not empty) and "[IMAGES_FOLDER]"
    // becomes that folder. False at the first statement that fails.
    static bool runScript(QIODevice* script, QSqlQuery* query, const QString& imagesFolder);

    // Copies the pictures of the folder "images" beside the program into
    // `imagesFolder`; pictures that are there already keep their bytes.
    static void copyPictures(const QString& imagesFolder);

    // Placeholders and their values for a run that starts at `now`.
    static QList<QPair<QString, QString>> placeholders(const QDateTime& now, const QString& imagesFolder);
};
