#pragma once
// The writes of the table maintenance windows that touch more than one table.
#include "platform/ado/ado.h"

namespace maintenance {

// Deletes the current purchase line of lines and gives its 数量 back to the
// first product of products (its filter cleared, from its first row on) whose
// 产品编号 is the line's by vb::numberKey, both as stored (a number or quantity typed into
// a grid and not saved counts for nothing here), in one transaction on db: the stock is raised
// relative to the stored value and products shows the stored result. A line
// without 数量 or 产品编号, or whose product is gone, is deleted and gives
// nothing back. A failure rolls both back and raises, the recordsets as they
// were. Returns whether stock was given back.
bool deleteLineGivingBack(ado::Connection& db, ado::Recordset& lines, ado::Recordset& products);

}  // namespace maintenance
