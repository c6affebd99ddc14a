#pragma once
// A message box as every part of the program describes it: its text, title, buttons and
// icon, and the answer it gives. The rules return these; the screens show them through
// the Dialogs seam, the questioning engine through its Prompter, velm-kb as text.
// Texts are Windows-1252 bytes, line breaks as the box shows them.

#include <string>

namespace velm {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Exclamation, Question, Critical };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const Message&) const = default;
};

} // namespace velm
