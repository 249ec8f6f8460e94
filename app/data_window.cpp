/*
 * Reaches a form's DataWindow side by a run-time cast; a null form or one without the interface
 * gives nullptr, which controlText and refreshWindow test before calling.
 */
#include "app/data_window.h"

#include "platform/forms/form.h"

namespace app {

DataWindow* dataWindow(forms::Form* form) { return dynamic_cast<DataWindow*>(form); }

DataWindow* dataWindow(std::string_view formName) { return dataWindow(forms::find(formName)); }

std::string controlText(std::string_view formName, std::string_view controlName) {
    const DataWindow* w = dataWindow(formName);
    return w ? w->controlText(controlName) : std::string();
}

void refreshWindow(std::string_view formName) {
    if (DataWindow* w = dataWindow(formName)) w->refresh();
}

}  // namespace app
