#include "sales/customer_ops.h"

#include "app/errors.h"
#include "data/numbers.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

std::vector<std::int64_t> deleteCustomerWithLines(ado::Connection& db, std::int64_t clientRow,
                                                  const std::string& clientNo) {
    const std::string number = vb::trimBlanks(clientNo);
    std::vector<std::int64_t> lines;
    ado::inTransaction(db, [&] {
        db.Execute("Delete From clientTable Where 流水号 = ?", {vb::Variant(static_cast<long long>(clientRow))});
        // A customer without a number names no line.
        if (vb::numberKey(number).empty()) return;
        // The lines name their customer by the card's rule. Where another
        // customer of that number stays (a file made before the card refused
        // it), only the lines spelled as this row's number go.
        const NumberCondition same = numberCondition(db, "clientTable", "客户编号", number);
        const bool shared = !ado::Recordset::open(db, "Select 流水号 From clientTable Where " + same.text, same.params)->EOF_();
        const NumberCondition named = numberCondition(db, "buyList", "客户编号", number);
        ado::RecordsetPtr candidates =
            ado::Recordset::open(db, "Select 流水号, 客户编号 From buyList Where " + named.text, named.params);
        for (long r = 0, n = candidates->viewCount(); r < n; ++r)
            if (!shared || vb::trimBlanks(vb::textOf(candidates->cell(r, 1))) == number)
                lines.push_back(static_cast<std::int64_t>(vb::Val(candidates->cell(r, 0))));
        ado::Command remove(db, "Delete From buyList Where 流水号 = ?");
        for (const std::int64_t id : lines) remove.Execute({vb::Variant(static_cast<long long>(id))});
    });
    return lines;
}

StoredCustomer storedCustomer(ado::Recordset& clients) {
    return {static_cast<std::int64_t>(vb::Val(clients.Fields("流水号").OriginalValue())),
            vb::trimmedText(clients.Fields("客户编号").OriginalValue())};
}

void addNewClient(ado::Connection& db, const ado::RecordsetPtr& clients, const ado::RecordsetPtr& counter,
                  const std::vector<std::pair<std::string, vb::Variant>>& row, std::optional<vb::Variant> nextNumber) {
    bool clientStored = false, counterTaken = false;
    try {
        ado::inTransaction(db, [&] {
            clients->AddNew();
            for (const auto& [field, value] : row) clients->Fields(field) = value;
            clients->Update();
            clientStored = true;
            if (nextNumber) {
                counterTaken = true;
                counter->Fields("counterNum") = *nextNumber;
                counter->Update();
            }
        });
    } catch (...) {
        // Nothing was written: what the sets took is read again.
        app::step([&] { clientStored ? clients->Requery() : clients->CancelUpdate(); });
        if (counterTaken) app::step([&] { counter->Requery(); });
        throw;
    }
}
