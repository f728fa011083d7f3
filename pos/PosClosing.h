#pragma once

#include <QStringList>
#include <QString>

class CPOS;
class PreparedQueries;

// Closing and locking the sales screen. Closing removes the open sales this
// screen started that never received a line (in single-user mode every such
// sale, as the one terminal owns them all) and saves a changed sale; a save
// that fails keeps the screen, unless the server cannot be reached and the
// user chooses to leave. Locking puts the logged-in user's unlock
// prompt (the registry's "unlock" runner) in front of the screen until that
// user's password is accepted.
class PosClosing
{
public:
    PosClosing(CPOS& screen, PreparedQueries* statements);

    // A sale row this screen started.
    void saleStarted(const QString& id);
    // The closing question; it names a sale opened from the pending page
    // that is not paid, which stays held there.
    QString closeQuestion() const;
    // Closing steps 2 and 3; true when the screen may close. When the user
    // closes and the save failed because the server cannot be reached, the
    // user may leave anyway (never asked while the screen is destroyed).
    bool prepareClose(bool userCloses = false);
    // Closing for a restart or a rebuild: a sale in progress is stored as it
    // stands without ending it as this terminal's started sale, and the next
    // screen of the process opens it again. A sale saved on this screen is
    // finished and not handed over.
    bool handOver();
    // On the way out: approved card charges the sale does not store are
    // named to the cashier, once per sale.
    void tellCardCharges();
    void lock();
    // The lock works while an unlock prompt is registered.
    static bool lockAvailable();

private:
    void removeEmptySales();
    bool saleRowExists(const QString& id);
    bool salesServerUnreachable();
    bool leaveUnsaved();

    CPOS& screen;
    PreparedQueries* statements;
    QStringList startedSales;
    QString toldSale;
};
