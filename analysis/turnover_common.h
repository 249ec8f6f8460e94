#pragma once
// What the turnover and buying-frequency windows and commands share: the
// guards on a shared recordset, a field read the system's way, and the
// message that reports a failed run.
#include <exception>
#include <string>

#include "platform/ado/ado.h"

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace analysis {

// The recordset guards and the field text of the data layer.
using ado::fieldText;
using ado::hasRows;
using ado::isOpen;
// The layout of a result window: the grey strip across the top (its row of
// controls returned in strip) over the body the caller fills (returned).
struct StripLayout {
    QHBoxLayout* strip;
    QVBoxLayout* outer;
};
StripLayout stripLayout(QWidget& window, QWidget& stripPanel);

// Shows the error's description in a message box titled "信息提示".
void showFailure(const std::exception& e);

}  // namespace analysis
