#include "diagnosis/ui/ask_prompter.h"

#include "app/dialogs.h"
#include "app/kb_text.h"
#include "kb/number_format.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace velm {

std::optional<std::string> AskPrompter::ask(const std::string& prompt, const std::string& title,
                                            const std::string& defaultReply,
                                            std::optional<TwipsPosition> position) {
    notify();
    std::optional<QPoint> place;
    if (position) {
        place = QPoint(position->left, position->top);
    }
    const auto reply = dialogs_.input(display_.screen, displayText(prompt), displayText(title),
                                      displayText(defaultReply), place);
    if (!reply) {
        return std::nullopt;
    }
    return kbText(*reply);
}

void AskPrompter::message(const std::string& text, const std::string& title, MessageIcon icon) {
    notify();
    dialogs_.message(display_.screen, displayText(text), displayText(title), MessageButtons::Ok,
                     icon);
}

void AskPrompter::showAsking(const std::string& syndrome, int percent, int value) {
    asking_ = syndrome;
    display_.syndrome->setText(displayText(syndrome));
    display_.percent->setText(QStringLiteral("Percent: ") +
                              QString::fromStdString(blankSigned(static_cast<long long>(percent))));
    display_.value->setText(QStringLiteral("Value: ") +
                            QString::fromStdString(blankSigned(static_cast<long long>(value))));
}

void AskPrompter::writeWatch(const std::string& text) {
    // The text box shows CR LF as one line break.
    QString shown = displayText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    display_.watchWindow->setPlainText(shown);
    notify();
}

void AskPrompter::notify() const {
    if (display_.changed) {
        display_.changed();
    }
}

} // namespace velm
