#include "app/app.h"

#include "app/MDIForm1.h"
#include "app/manualFm1.h"
#include "app/placeholder_child.h"
#include "platform/forms/form.h"

namespace app {

void registerAppForms() {
    forms::registerForm<manualFm1>("manualFm1");
    if (!forms::isRegistered("dataInputFm1"))
        forms::registerForm("dataInputFm1", [] { return new PlaceholderChild("dataInputFm1", "营销管理"); });
}

MDIForm1* startProgram() {
    auto* frame = new MDIForm1;
    // The error guard shows the description of a failed start-up.
    const bool started = forms::guard([&] { frame->Load(); });
    if (!started) {
        forms::discardAll();  // a customer card loaded before the failure goes too
        return nullptr;
    }
    frame->Show();
    return frame;
}

}  // namespace app
