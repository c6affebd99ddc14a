#pragma once
// The dialogs of an unattended run (an installation check): nobody is there to answer a
// box, so each message is written to standard error, one line, and answered as a user
// who wants nothing done would (OK, No, Cancel). Input, file, print and font dialogs are
// cancelled. The run counts the messages, so that it can end with a failure when start-up
// had something to report.

#include "app/dialogs.h"

namespace velm {

class UnattendedDialogs final : public Dialogs {
  public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageButtons buttons, MessageIcon icon) override;
    std::optional<QString> input(QWidget*, const QString&, const QString&, const QString&,
                                 std::optional<QPoint>) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    void beep() override {}

    int messagesShown() const { return messagesShown_; }

  private:
    int messagesShown_ = 0;
};

} // namespace velm
