#include "sales/customer_ops.h"

#include "app/errors.h"
#include "data/numbers.h"
#include "platform/vb/error.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"
#include "sales/rows.h"

std::vector<std::int64_t> deleteCustomerWithLines(ado::Connection& db, std::int64_t clientRow,
                                                  const std::string& clientNo) {
    const std::string number = vb::trimBlanks(clientNo);
    std::vector<std::int64_t> lines;
    ado::inTransaction(db, [&] {
        db.Execute("Delete From clientTable Where 流水号 = ?", {vb::Variant(static_cast<long long>(clientRow))});
        // A customer without a number names no line.
        if (vb::numberKey(number).empty()) return;
        // The lines name their customer by the key its totals count them by.
        // Where another customer of that key stays (a file made before the
        // card refused a second), its totals count the same lines: they are
        // its lines as much, and stay with it.
        const NumberCondition same = numberCondition(db, "clientTable", "客户编号", number);
        if (!ado::Recordset::open(db, "Select 流水号 From clientTable Where " + same.text, same.params)->EOF_()) return;
        const NumberCondition named = numberCondition(db, "buyList", "客户编号", number);
        lines = salesrows::serialsOf(db, "Select 流水号 From buyList Where " + named.text, named.params);
        ado::Command remove(db, "Delete From buyList Where 流水号 = ?");
        for (const std::int64_t id : lines) remove.Execute({vb::Variant(static_cast<long long>(id))});
    });
    return lines;
}

StoredCustomer storedCustomer(ado::Recordset& clients) {
    return {static_cast<std::int64_t>(vb::Val(clients.Fields("流水号").OriginalValue())),
            vb::trimmedText(clients.Fields("客户编号").OriginalValue())};
}

namespace {

// Whether the row the counter set stands on is gone from counterCode (or it
// stands on none): another program emptied the table while the card ran.
bool counterRowGone(ado::Connection& db, ado::Recordset& counter) {
    if (counter.RecordCount() == 0 || counter.BOF() || counter.EOF_()) return true;
    const vb::Variant id = counter.Fields("流水号").OriginalValue();
    return ado::Recordset::open(db, "Select 流水号 From counterCode Where 流水号 = ?", {id})->EOF_();
}

}  // namespace

std::string addNewClient(ado::Connection& db, const ado::RecordsetPtr& clients, const ado::RecordsetPtr& counter,
                         const std::vector<std::pair<std::string, vb::Variant>>& row,
                         std::optional<vb::Variant> nextNumber) {
    bool clientStored = false, counterTaken = false;
    std::string counterLost;
    try {
        ado::inTransaction(db, [&] {
            clients->AddNew();
            for (const auto& [field, value] : row) clients->Fields(field) = value;
            clients->Update();
            clientStored = true;
            if (nextNumber) {
                counterTaken = true;
                try {
                    counter->Fields("counterNum") = *nextNumber;
                    counter->Update();
                } catch (const vb::VbError& e) {
                    // A running number that has no row to be kept in is not
                    // kept; the customer is stored all the same.
                    if (!counterRowGone(db, *counter)) throw;
                    counterLost = e.description();
                }
            }
        });
    } catch (...) {
        // Nothing was written: what the sets took is read again.
        app::step([&] { clientStored ? clients->Requery() : clients->CancelUpdate(); });
        if (counterTaken) app::step([&] { counter->Requery(); });
        throw;
    }
    // The counter set shows the table as it stands.
    if (!counterLost.empty()) app::step([&] { counter->Requery(); });
    return counterLost;
}
