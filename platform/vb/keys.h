#pragma once
// Numbers that name a row (客户编号, 产品编号, 订单号) as the import, the
// grids and the searches read them. A number copied from a spreadsheet or a
// web page often carries a tab, a no-break or full-width space, a zero-width
// space or full-width letters and digits that nobody sees, and an input
// method in full-width mode types full-width digits: such a number is the
// same number, and is stored without what cannot be seen at its ends.
#include <string>
#include <string_view>

namespace vb {

// The text without the characters at its ends that show nothing: blanks of
// every kind (space, tab and the other ASCII controls up to carriage return,
// no-break, full-width and the typeset spaces) and zero-width characters.
// Bytes that are no UTF-8 (vb::utf8At) stay as they are and show.
std::string trimBlanks(std::string_view s);
// trimBlanks as the part of s it keeps, for callers going over many texts.
std::string_view trimmedBlanks(std::string_view s);

// The key a number is told apart by: trimBlanks, zero-width characters
// inside dropped, full-width letters, digits and signs read as their ASCII
// forms, every other kind of space as a plain space, Latin letters folded to
// one case. A text that is not wholly UTF-8 (a byte of no character, an
// overlong form, a surrogate) is only trimmed and its Latin letters folded.
// The key of a key is the key itself. Two numbers are one number when their
// keys are equal; an empty key is no number.
std::string numberKey(std::string_view s);

}  // namespace vb
