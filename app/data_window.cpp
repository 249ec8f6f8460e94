#include "app/data_window.h"

#include "platform/forms/form.h"

namespace app {

DataWindow* dataWindow(forms::Form* form) { return dynamic_cast<DataWindow*>(form); }

DataWindow* dataWindow(std::string_view formName) { return dataWindow(forms::find(formName)); }

void refreshWindow(std::string_view formName) {
    if (DataWindow* w = dataWindow(formName)) w->refresh();
}

}  // namespace app
