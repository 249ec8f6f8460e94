/*
 * Holds the program's shared recordsets and its two connections as globals, and the functions that
 * open, release, look up and reset them. Each recordset variable starts with a closed recordset,
 * and opening, releasing or resetting swaps the object inside while the variable stays put. That
 * is why lookups hand out the variable's address: a caller holding it sees whatever was opened
 * last. Statements given without a connection run on dbConnection, so it has to be set up before
 * them.
 */
#include "data/shared_rs.h"


namespace {

// A new recordset that has never been opened: its state reads closed.
ado::RecordsetPtr freshRecordset() { return ado::Recordset::create(); }

}  // namespace

// Defined ahead of the recordsets because globals of one file are destroyed in reverse order: at
// exit the variables below let go of their recordsets before this connection goes.
ado::Connection dbConnection;

ado::RecordsetPtr clientRs = freshRecordset();
ado::RecordsetPtr buyRs = freshRecordset();
ado::RecordsetPtr productRs = freshRecordset();
ado::RecordsetPtr counterRs = freshRecordset();
ado::RecordsetPtr productBankRs = freshRecordset();
ado::RecordsetPtr returnRs = freshRecordset();
ado::RecordsetPtr outOfBankRs = freshRecordset();
ado::RecordsetPtr noUseRs = freshRecordset();
ado::RecordsetPtr stockCountRs = freshRecordset();
ado::RecordsetPtr clientPeriodRs = freshRecordset();
ado::RecordsetPtr buyPeriodRs = freshRecordset();
ado::RecordsetPtr productPeriodRs = freshRecordset();
ado::RecordsetPtr productBankPeriodRs = freshRecordset();
ado::RecordsetPtr returnPeriodRs = freshRecordset();
ado::RecordsetPtr noUsePeriodRs = freshRecordset();
ado::RecordsetPtr outOfBankPeriodRs = freshRecordset();
ado::RecordsetPtr analysisRs = freshRecordset();
ado::RecordsetPtr productClientRs = freshRecordset();
ado::RecordsetPtr oneClientRs = freshRecordset();
ado::RecordsetPtr oneClientStatRs = freshRecordset();
ado::RecordsetPtr salesmanClientRs = freshRecordset();
ado::RecordsetPtr clerkCountRs = freshRecordset();
ado::RecordsetPtr orderRs = freshRecordset();
ado::RecordsetPtr orderTotalRs = freshRecordset();
ado::RecordsetPtr saleRs = freshRecordset();
ado::RecordsetPtr frequenceRs = freshRecordset();
ado::RecordsetPtr monthClientRs = freshRecordset();
ado::RecordsetPtr monthTableRs = freshRecordset();
ado::RecordsetPtr workRs = freshRecordset();
ado::RecordsetPtr costSummaryRs = freshRecordset();
ado::Connection importConnection;
ado::RecordsetPtr importSourceRs = freshRecordset();
ado::RecordsetPtr importClientRs = freshRecordset();
ado::RecordsetPtr importBuyRs = freshRecordset();
ado::RecordsetPtr importProductRs = freshRecordset();

void reopen_rs(ado::RecordsetPtr& rs, ado::Connection& connection, const std::string& statement,
               const ado::Params& params) {
    // The variable holds a fresh, closed recordset while the statement
    // opens; the one it held is released by the opening (which takes its
    // rows when they are the statement's, unchanged). An opening that fails
    // before it lets go of that one (another program holds the file) gives
    // it back to the variable: the windows showing it go on showing its rows.
    ado::RecordsetPtr previous = freshRecordset();
    previous.swap(rs);
    try {
        rs = ado::Recordset::reopenFrom(previous, connection, statement, params);
    } catch (...) {
        // A null previous means the opening already let go of the old recordset; rs then keeps the
        // fresh, closed one, so it is not left null.
        if (previous) rs = std::move(previous);
        throw;
    }
}

void reopen_rs(ado::RecordsetPtr& rs, const std::string& statement, const ado::Params& params) {
    reopen_rs(rs, dbConnection, statement, params);
}

// Swaps in a closed recordset only when nobody else shares the current one. The variable itself
// counts as one owner and heldByCaller adds the caller's own copies: with heldByCaller 1, a use
// count of 2 is released, while 3 returns false and changes nothing.
bool release_rs(ado::RecordsetPtr& rs, long heldByCaller) {
    if (!rs || rs.use_count() > 1 + heldByCaller) return false;
    rs = freshRecordset();
    return true;
}

void run_sql(const std::string& statement, const ado::Params& params) {
    // The returned recordset is dropped at once, so this suits statements whose rows nobody needs.
    ado::Recordset::open(dbConnection, statement, params);
}

// Codes 11 and 12 share one recordset, so opening for one replaces the other's rows. Codes without
// a case, such as 10, 13 and 14, give nullptr, which callers must check for.
ado::RecordsetPtr* scopeRecordset(int code) {
    switch (code) {
    case 1: return &clientRs;
    case 2: return &buyRs;
    case 3: return &productRs;
    case 4: return &productPeriodRs;
    case 5: return &productClientRs;
    case 6: return &oneClientRs;
    case 7: return &clientPeriodRs;
    case 8: return &analysisRs;
    case 9: return &buyPeriodRs;
    case 11:
    case 12: return &clerkCountRs;
    case 15: return &productBankRs;
    case 16: return &productBankPeriodRs;
    case 17: return &stockCountRs;
    case 18: return &returnRs;
    case 19: return &returnPeriodRs;
    case 20: return &noUseRs;
    case 21: return &noUsePeriodRs;
    case 22: return &salesmanClientRs;
    case 23: return &outOfBankRs;
    case 24: return &outOfBankPeriodRs;
    default: return nullptr;
    }
}

ado::RecordsetPtr* scopeRecordset(const vb::Variant& code) {
    if (!code.isNumber())
        return nullptr;
    const double n = code.number();
    // Only whole numbers are codes: 3.0 survives the round trip through int and finds productRs,
    // while 2.5 becomes 2, differs and gives nullptr.
    if (n != static_cast<double>(static_cast<int>(n)))
        return nullptr;
    return scopeRecordset(static_cast<int>(n));
}

// The list is kept by hand: a recordset variable added above must be added here too, or
// resetSharedRecordsets will pass it over.
const std::vector<ado::RecordsetPtr*>& sharedRecordsets() {
    static const std::vector<ado::RecordsetPtr*> all = {
        &clientRs, &buyRs, &productRs, &counterRs, &productBankRs, &returnRs, &outOfBankRs, &noUseRs,
        &stockCountRs, &clientPeriodRs, &buyPeriodRs, &productPeriodRs, &productBankPeriodRs,
        &returnPeriodRs, &noUsePeriodRs, &outOfBankPeriodRs, &analysisRs, &productClientRs, &oneClientRs,
        &oneClientStatRs, &salesmanClientRs, &clerkCountRs, &orderRs, &orderTotalRs, &saleRs,
        &frequenceRs, &monthClientRs, &monthTableRs, &workRs, &costSummaryRs, &importSourceRs, &importClientRs,
        &importBuyRs, &importProductRs};
    return all;
}

void resetSharedRecordsets() {
    // The variables drop their recordsets before the connections close; a recordset also held
    // elsewhere lives on past this loop.
    for (ado::RecordsetPtr* rs : sharedRecordsets())
        *rs = freshRecordset();
    if (importConnection.isOpen())
        importConnection.Close();
    if (dbConnection.isOpen())
        dbConnection.Close();
}
