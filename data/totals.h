#pragma once
// The customer totals and the margin profit of the purchase lines.
#include <string>

#include "platform/ado/ado.h"

// Recomputes the four totals of every customer in the current view of
// clientRecordset (over clientTable or a copy of it) from the lines of
// lineRecordset (over buyList or buyList2), matching 客户编号 by vb::numberKey
// on both sides (blanks at the ends, case, full-width forms): 消费合计 = Σ 实付, 差额利润 = Σ 差额利润, 购买数 = Σ 数量, each summed in the
// lines' current order, and 差额利润率 = marginRateText of the sums. A customer
// without lines, or whose Σ 实付 is 0, gets 0, 0, 0 and "0". An empty 实付,
// 差额利润 or 数量 counts as 0. Every customer row with the same number gets the
// same sums. A number that is empty or blanks alone names nobody: its lines
// count for no customer, and a card holding it gets zeros.
// A closed or empty customer recordset returns at once, touching nothing.
// Otherwise: the line recordset's filter is cleared (a closed one raises here,
// before anything is written), all writes run in one transaction (a failure
// rolls them back, re-reads the customer recordset and raises), and afterwards
// the customer recordset stands after its last row and the line recordset,
// without filter, has been re-read from the database.
void clientSum_Count(const ado::RecordsetPtr& clientRecordset, const ado::RecordsetPtr& lineRecordset);

// Recomputes 差额利润 = 实付 − 数量 × 成本 of every line in the current view of
// buyRs (an empty 实付, 数量 or 成本 counts as 0), in one transaction, and
// returns buyRs to the row that was current. An empty buyRs returns at once.
void profit_Count();

// The stored 差额利润率 of a customer whose lines sum to spend S and margin
// profit P: "0" when S is 0; otherwise the text of r = 100 × (P ÷ S) cut to
// 4 characters when r < 1 or r < 10, 5 when r < 100 and 6 beyond (a
// negative r keeps 4, sign included; r = 0 gives "0"), followed by "%".
// 12.3456 → "12.34%", 0.123 → "0.12%", 150.789 → "150.78%", -25.5 → "-25.%".
// A rate so small that its text would take the exponent form counts as
// "0.00" (or "-0.0" when negative). Checkout and order maintenance keep their
// own rate texts.
std::string marginRateText(double spend, double profit);
