#pragma once
// What the turnover and buying-frequency windows and commands share: the
// guards on a shared recordset and a field read the system's way.
#include "platform/ado/ado.h"

namespace analysis {

// The recordset guards and the field text of the data layer.
using ado::fieldText;
using ado::hasRows;
using ado::isOpen;

}  // namespace analysis
