#pragma once
// The one place where the subsystems connect themselves to the program: each
// subsystem library has one registration function that registers its forms
// (forms::registerForm) and the menu commands it owns
// (app::registerMenuCommand). Each subsystem's CMakeLists.txt adds its
// library to TOLVIX_SUBSYSTEM_LIBS, which program/ links:
//     set(TOLVIX_SUBSYSTEM_LIBS ${TOLVIX_SUBSYSTEM_LIBS} tolvix_sales CACHE INTERNAL "")
// The program calls it once before the start-up; the tests that look at every
// window of the program call it too.
namespace program {

void registerSubsystems();

}  // namespace program
