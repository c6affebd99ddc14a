#pragma once
// The Dialogs of the running program: Qt's message box, input dialog, file dialog,
// font dialog and the system beep.

#include "app/dialogs.h"

namespace velm {

class QtDialogs final : public Dialogs {
  public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& title,
                          MessageButtons buttons, MessageIcon icon) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& defaultText,
                                 std::optional<QPoint> positionTwips) override;
    std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& directory) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    void beep() override;
};

// Message texts keep CR LF line breaks; a Qt label shows "\n".
QString displayText(const QString& text);

} // namespace velm
