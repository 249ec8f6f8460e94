#include "sales/customer_ops.h"

#include "platform/vb/variant.h"

void deleteCustomerWithLines(ado::Connection& db, const std::string& clientNo) {
    const ado::Params number{vb::Variant(vb::Trim(clientNo))};
    ado::inTransaction(db, [&] {
        db.Execute("Delete From clientTable Where 客户编号 = ?", number);
        db.Execute("Delete From buyList Where 客户编号 = ?", number);
    });
}
