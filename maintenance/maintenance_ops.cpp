#include "maintenance/maintenance_ops.h"

#include "platform/vb/variant.h"

namespace maintenance {

bool deleteLineGivingBack(ado::Connection& db, ado::Recordset& lines, ado::Recordset& products) {
    const vb::Variant line = lines.Fields("流水号").Value();
    const vb::Variant number = lines.Fields("产品编号").Value();
    const vb::Variant quantity = lines.Fields("数量").Value();
    const std::string productNo = vb::textOf(number);
    const bool givesBack = !number.isNull() && !productNo.empty() && !quantity.isNull() && !vb::textOf(quantity).empty();
    // The product the stock goes back to: the first with that number in the
    // products' own order, found before anything is written.
    vb::Variant product;
    if (givesBack) {
        products.setFilter("");
        if (products.RecordCount() > 0) {
            products.MoveFirst();
            products.Find("产品编号 = " + ado::quote(productNo));
            if (!products.EOF_()) product = products.Fields("流水号").Value();
        }
    }
    ado::inTransaction(db, [&] {
        db.Execute("Delete From buyList Where 流水号 = ?", {line});
        if (!product.isEmpty())
            db.Execute("Update productTable Set 数量 = 数量 + ? Where 流水号 = ?", {vb::Variant(vb::CDbl(quantity)), product});
    });
    // Both recordsets take what is stored, in place.
    lines.Resync({static_cast<std::int64_t>(vb::CDbl(line))});
    if (!product.isEmpty()) products.Resync({static_cast<std::int64_t>(vb::CDbl(product))});
    return !product.isEmpty();
}

}  // namespace maintenance
