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
    return safestAnswer(buttons);
}

} // namespace velm
