#include "maintenance/maintenance_ops.h"

#include <unordered_set>

#include "data/numbers.h"
#include "platform/vb/variant.h"

namespace maintenance {

bool deleteLineGivingBack(ado::Connection& db, ado::Recordset& lines, ado::Recordset& products) {
    // The line as stored: a product number or quantity typed over it and not
    // saved moves no stock.
    const vb::Variant line = lines.Fields("流水号").OriginalValue();
    const vb::Variant number = lines.Fields("产品编号").OriginalValue();
    const vb::Variant quantity = lines.Fields("数量").OriginalValue();
    const std::string productNo = vb::textOf(number);
    const bool givesBack = !number.isNull() && !productNo.empty() && !quantity.isNull() && !vb::textOf(quantity).empty();
    // The product the stock goes back to: the first, in the products' own
    // order, whose number as stored is the line's (a number typed over a
    // product and not saved names no product yet), found before anything is
    // written.
    vb::Variant product;
    if (givesBack) {
        products.setFilter("");
        // Named by the rule the grids and the register use: a line that says
        // "p1 " or "Ｐ１" is a line of product P1.
        const NumberCondition same = numberCondition(db, "productTable", "产品编号", productNo);
        ado::RecordsetPtr stored = ado::Recordset::open(db, "Select 流水号 From productTable Where " + same.text, same.params);
        std::unordered_set<std::int64_t> ids;
        for (long r = 0, n = stored->viewCount(); r < n; ++r) ids.insert(static_cast<std::int64_t>(vb::CDbl(stored->cell(r, 0))));
        const int id = products.fieldIndex("流水号");
        for (long r = 0, n = ids.empty() ? 0 : products.viewCount(); r < n; ++r) {
            const vb::Variant v = products.cell(r, id);
            if (!v.isNull() && ids.count(static_cast<std::int64_t>(vb::CDbl(v)))) {
                products.setCurrentViewRow(r);
                product = v;
                break;
            }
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
