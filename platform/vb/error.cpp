/*
 * Builds VbError, filling the base class's message before description is moved away.
 */
#include "platform/vb/error.h"

#include <utility>

namespace vb {

VbError::VbError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace vb
