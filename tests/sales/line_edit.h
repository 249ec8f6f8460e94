#pragma once
// The edit the write tests store over an order's first line: five of paper
// at 10, paid in full.
#include "platform/vb/variant.h"
#include "sales/order_ops.h"

namespace ordertest {

inline OrderLineEdit fiveOfPaper() {
    OrderLineEdit edit;
    edit.date = vb::Variant::date(vb::CDate(vb::Variant("2004-5-6")));
    edit.name = "纸";
    edit.price = 10;
    edit.quantity = 5;
    edit.total = edit.paid = 50;
    edit.discount = " 100";
    return edit;
}

}  // namespace ordertest
