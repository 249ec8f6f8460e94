// Tolvix: the program. It registers the windows of every subsystem, takes the
// executable's folder as the program folder and loads the main window, whose
// start-up opens the database beside the executable. A start-up that fails
// (no database, another program on it, a file that cannot be written) shows
// the error's description and ends the program without a main window.
#include <QApplication>

#include "app/app.h"
#include "data/globals.h"
#include "platform/forms/core.h"
#include "platform/forms/fonts.h"
#include "program/subsystems.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    forms::initialise();
    appPath = forms::appPath();
    program::registerSubsystems();
    if (!app::startProgram()) return 1;
    return application.exec();
}
