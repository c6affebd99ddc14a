#pragma once
// The application object: it owns the Qt dialogs, the shared context of every screen
// and the main menu, runs the start-up and shows the main menu.

#include "app/app_context.h"
#include "app/qt_dialogs.h"
#include "program/main_form.h"
#include "program/unattended_dialogs.h"

#include <memory>

namespace velm {

class VelmApplication {
  public:
    explicit VelmApplication(ProgramDir programDir);

    // Start-up, then the main menu until the program ends; returns the exit code
    // (1 when there is no database to work with). With VELM_SMOKE_TEST set the run is
    // unattended: boxes are written to standard error instead of waiting for a user, a
    // start-up that had anything to report ends with 1, and otherwise the run ends as
    // soon as the main menu is shown.
    int run();

  private:
    const bool unattended_;
    QtDialogs dialogs_;
    UnattendedDialogs unattendedDialogs_;
    AppContext context_;
    std::unique_ptr<MainForm> mainForm_;
};

} // namespace velm
