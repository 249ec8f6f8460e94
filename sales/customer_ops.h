#pragma once
// A customer's deletion with its purchase lines, and a new customer with the
// running number, apart from the card.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"

// Deletes the customer row clientRow (its 流水号) and every purchase line
// that names it: whose 客户编号 is clientNo by vb::numberKey, the lines its
// totals count. Where another customer of that number stays (an older file),
// the same lines are that customer's, counted in its totals: they all stay.
// A line without a number (Null, empty or blanks alone) belongs to none, and
// a customer without one takes no line with it. Other customers stay, also
// those with the same number. One transaction: a failure rolls both back and
// raises. The stock and counterCode are not touched and no cart line is
// deleted. Returns the 流水号 of the lines deleted.
std::vector<std::int64_t> deleteCustomerWithLines(ado::Connection& db, std::int64_t clientRow,
                                                  const std::string& clientNo);

// The current customer of clients as stored: its row (流水号) and its
// 客户编号, never a number typed over it and not saved, for a delete or a
// save keyed by the customer.
struct StoredCustomer {
    std::int64_t row = 0;
    std::string number;
};
StoredCustomer storedCustomer(ado::Recordset& clients);

// A new customer: its row added through clients with the values of row
// (field, value), and, when nextNumber is given, counterNum of counterCode
// (through counter, on its row) set to it; in one transaction on db.
// Afterwards clients stands on the new customer. A failure writes nothing,
// reads the recordsets that had stored a value again (a row being added is
// dropped) and raises; except that where counterCode has lost the counter's
// row (another program emptied it), the customer is stored without the
// running number, counter is read again, and the description of the
// counter's failure comes back. Otherwise the result is empty.
std::string addNewClient(ado::Connection& db, const ado::RecordsetPtr& clients, const ado::RecordsetPtr& counter,
                         const std::vector<std::pair<std::string, vb::Variant>>& row,
                         std::optional<vb::Variant> nextNumber);
