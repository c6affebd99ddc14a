#pragma once
// The questioning engine's Prompter on the questioning screen: questions and messages
// go through the application's Dialogs, the display fields and the watch window are the
// screen's own controls.

#include "diagnosis/prompter.h"

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace velm {

class Dialogs;

struct AskDisplay {
    QWidget* screen = nullptr;             // parent of every box
    QPlainTextEdit* watchWindow = nullptr; // updatebox
    QPushButton* syndrome = nullptr;       // SSCommand1
    QPushButton* percent = nullptr;        // SSCommand2
    QPushButton* value = nullptr;          // SSCommand3
    // Called whenever what the live differential shows may have changed.
    std::function<void()> changed;
};

class AskPrompter : public Prompter {
  public:
    AskPrompter(Dialogs& dialogs, AskDisplay display) : dialogs_(dialogs), display_(display) {}

    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultReply,
                                   std::optional<TwipsPosition> position) override;
    void message(const std::string& text, const std::string& title, MessageIcon icon) override;
    void showAsking(const std::string& syndrome, int percent, int value) override;
    void writeWatch(const std::string& text) override;
    // The window is only seen when a box opens, so intermediate writes can be skipped.
    bool wantsEveryWatchWrite() const override { return false; }

    // The candidate the latest question was put for.
    const std::string& asking() const { return asking_; }

  private:
    void notify() const;

    std::string asking_;
    Dialogs& dialogs_;
    AskDisplay display_;
};

} // namespace velm
