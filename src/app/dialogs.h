#pragma once
// Every message box, input box, file dialog, print dialog, font dialog and beep of the program goes
// through this interface. The application passes QtDialogs; tests pass ScriptedDialogs,
// which records every box and returns queued answers.

#include "kb/message.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

namespace velm {

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A modal message box. Texts keep their CR LF line breaks.
    virtual MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                                  MessageButtons buttons = MessageButtons::Ok,
                                  MessageIcon icon = MessageIcon::None) = 0;

    // A modal input box; nothing for Cancel. `position` is the top-left corner in
    // twips on the display, when the caller gives one.
    virtual std::optional<QString> input(QWidget* parent, const QString& prompt,
                                         const QString& title, const QString& defaultText = {},
                                         std::optional<QPoint> positionTwips = std::nullopt) = 0;

    // File open with a filter such as "Pictures (*.bmp *.jpg)"; nothing for Cancel.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QString& filter,
                                            const QString& directory = {}) = 0;

    // File save with a filter such as "PDF (*.pdf)", proposing `suggested` (a name or a
    // whole path); nothing for Cancel. The dialog asks before replacing a file.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title,
                                            const QString& filter,
                                            const QString& suggested = {}) = 0;

    // The print dialog, which sets up `printer`; false for Cancel.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;

    // Font selection starting from `initial`; nothing for Cancel.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;

    virtual void beep() = 0;
};

// The answer of a box closed without a button (its close button, Esc, nobody there):
// the one that does nothing.
inline MessageAnswer safestAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

// Dialogs where nobody chooses: every input, file, print and font dialog is cancelled
// and nothing beeps; what a message does is the subclass's.
class CancellingDialogs : public Dialogs {
  public:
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
};

} // namespace velm
