/*
 * Builds an empty child form that has only a name, caption and design size.
 */
#include "app/placeholder_child.h"

namespace app {

PlaceholderChild::PlaceholderChild(std::string formName, const std::string& caption)
    : forms::Form(std::move(formName), forms::FormKind::Child) {
    setCaption(caption);
    setDesignSize(11880, 8370);
}

}  // namespace app
