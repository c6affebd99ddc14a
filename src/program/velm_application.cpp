#include "program/velm_application.h"

#include "app/start_up.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

namespace velm {

VelmApplication::VelmApplication(ProgramDir programDir)
    : unattended_(qEnvironmentVariableIsSet("VELM_SMOKE_TEST")),
      context_(unattended_ ? static_cast<Dialogs&>(unattendedDialogs_) : dialogs_,
               std::move(programDir)) {}

int VelmApplication::run() {
    if (!StartUp::run(context_)) {
        return 1; // no database: the program ends before the main menu
    }
    if (unattended_ && unattendedDialogs_.messagesShown() > 0) {
        return 1; // start-up reported a problem (written to standard error)
    }
    mainForm_ = std::make_unique<MainForm>(context_);
    QObject::connect(mainForm_.get(), &MainForm::exitRequested, qApp,
                     [] { QCoreApplication::exit(0); });
    mainForm_->tileBackground();
    mainForm_->show();
    // An installation check starts the program unattended: it reports the shown main
    // menu and its program directory, then ends.
    if (unattended_) {
        QTimer::singleShot(0, qApp, [this] {
            std::cout << "main menu shown: " << context_.programDir.path().string() << std::endl;
            QCoreApplication::exit(mainForm_->isVisible() ? 0 : 2);
        });
    }
    return QApplication::exec();
}

} // namespace velm
