#pragma once
// Helpers shared by the kernel's sources; not part of its interface.
#include <cstdint>
#include <string_view>

#include "platform/vb/error.h"

namespace vb::detail {

// The texts VB gives its run-time errors.
[[noreturn]] void raise(int number);

// Reads a whole text as a number the way CDbl and IsNumeric do: blanks (space,
// tab) around, an optional sign, digits with at most one point and an optional
// exponent (E or D), or &H / &O. False when the text is not wholly a number;
// overflow is reported through `overflow` (the text is numeric but too large).
bool readWholeNumber(std::string_view text, double& out, bool& overflow);

// Day number and seconds of a serial, and back: the fraction is the time of
// day whatever the sign of the day (VB's rule for serials before 1899-12-30).
void splitSerial(double serial, std::int64_t& day, std::int32_t& seconds);
double makeSerial(std::int64_t day, std::int32_t seconds);

}  // namespace vb::detail
