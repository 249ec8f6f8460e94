#pragma once
// A customer's deletion with its purchase lines, apart from the card.
#include <string>

#include "platform/ado/ado.h"

// Deletes the customer whose 客户编号 is clientNo (trimmed of blanks) and every
// purchase line that carries exactly that number (a line of "10" stays when
// "1" goes; letters compare without case, as everywhere), in one transaction:
// a failure rolls both back and raises. The stock and counterCode are not
// touched and no cart line is deleted.
void deleteCustomerWithLines(ado::Connection& db, const std::string& clientNo);
