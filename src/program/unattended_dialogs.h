#pragma once
// The dialogs of an unattended run (an installation check): nobody is there to answer a
// box, so each message is written to standard error, one line, and answered as a user
// who wants nothing done would (OK, No, Cancel). Input, file, print and font dialogs are
// cancelled. The run counts the messages, so that it can end with a failure when start-up
// had something to report.

#include "app/dialogs.h"

namespace velm {

class UnattendedDialogs final : public CancellingDialogs {
  public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageButtons buttons, MessageIcon icon) override;

    int messagesShown() const { return messagesShown_; }

  private:
    int messagesShown_ = 0;
};

} // namespace velm
