#include "maintenance/maintenance_ops.h"

#include "platform/vb/variant.h"

namespace maintenance {

bool deleteLineGivingBack(ado::Connection& db, ado::Recordset& lines, ado::Recordset& products) {
    const vb::Variant number = lines.Fields("产品编号").Value();
    const vb::Variant quantity = lines.Fields("数量").Value();
    const std::string productNo = vb::textOf(number);
    const bool givesBack = !number.isNull() && !productNo.empty() && !quantity.isNull() && !vb::textOf(quantity).empty();
    bool given = false;
    try {
        ado::inTransaction(db, [&] {
            lines.Delete();
            if (!givesBack) return;
            const double q = vb::CDbl(quantity);
            products.setFilter("");
            if (products.RecordCount() == 0) return;
            products.MoveFirst();
            products.Find("产品编号 = " + ado::quote(productNo));
            if (products.EOF_()) return;
            const vb::Variant serial = products.Fields("流水号").Value();
            db.Execute("Update productTable Set 数量 = 数量 + ? Where 流水号 = ?", {vb::Variant(q), serial});
            ado::RecordsetPtr stored = ado::Recordset::open(db, "Select 数量 From productTable Where 流水号 = ?", {serial});
            if (stored->RecordCount() == 0) return;
            // The row shows what is stored; writing it back changes nothing.
            products.Fields("数量") = stored->Fields("数量").Value();
            products.Update();
            given = true;
        });
    } catch (...) {
        vb::resumeNext([&] { lines.Requery(); });
        vb::resumeNext([&] { products.Requery(); });
        throw;
    }
    return given;
}

}  // namespace maintenance
