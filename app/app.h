#pragma once
// The program's start: what the main function calls.
namespace app {

class MDIForm1;

// Registers the forms of the main window's subsystem: the help window
// manualFm1 and, while no subsystem has registered the customer card, an empty
// child window named dataInputFm1 in its place.
void registerAppForms();

// Loads the main window (the start-up) and shows it. When a
// step of the start-up fails, the error's description is shown in a message
// box, no window remains and nullptr is returned: the program then ends.
MDIForm1* startProgram();

}  // namespace app
