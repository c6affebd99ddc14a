#include "program/unattended_dialogs.h"

#include <iostream>

namespace velm {

MessageAnswer UnattendedDialogs::message(QWidget*, const QString& text, const QString& title,
                                         MessageButtons buttons, MessageIcon) {
    ++messagesShown_;
    // One line whatever the box held.
    QString line = text.simplified();
    if (!title.isEmpty()) {
        line = title + QStringLiteral(": ") + line;
    }
    std::cerr << "velm: " << line.toStdString() << std::endl;
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageAnswer::Cancel;
}

} // namespace velm
