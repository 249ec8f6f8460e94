#pragma once
// An empty child window that stands in for a child window whose subsystem
// has not registered its form yet (the customer card dataInputFm1, which the
// start-up opens as the first child). It offers only its refresh procedure,
// which does nothing.
#include <string>

#include "app/data_window.h"
#include "platform/forms/form.h"

namespace app {

class PlaceholderChild : public forms::Form, public DataWindow {
public:
    PlaceholderChild(std::string formName, const std::string& caption);
    void refresh() override {}
};

}  // namespace app
