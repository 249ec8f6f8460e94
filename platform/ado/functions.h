#pragma once
// Functions of the program's own for statements.
#include <string>

#include "platform/vb/variant.h"

namespace ado {

// A function of one value that statements call by its name, as they call
// Jet's ("NumberKey(客户编号)"), on every connection opened after this call.
// It gets the value as a recordset's cell holds it (Null, a whole number, a
// double, a text; a blob as the text of its bytes) and gives the same result
// for the same value. A name added twice keeps its first function.
using ValueFunction = vb::Variant (*)(const vb::Variant&);
void addFunction(const std::string& name, ValueFunction fn);

}  // namespace ado
