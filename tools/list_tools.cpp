/*
 * Looks a name up in a recordset; an empty name or a negative index means no such field.
 */
#include "tools/list_tools.h"

namespace tools {

bool isFieldOf(const ado::Recordset& rs, const std::string& name) {
    return !name.empty() && rs.fieldIndex(name) >= 0;
}

}  // namespace tools
