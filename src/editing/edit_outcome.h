#pragma once
// What an editing rule did, for the screen to render: whether the tables changed, the
// exact message box to show (text, title, buttons, icon) and whether to beep first.
// Texts are Windows-1252 bytes, line breaks as the box shows them.

#include "kb/box_titles.h"
#include "kb/message.h"
#include "kb/text_trim.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velm {

enum class EditResult {
    Applied,   // the tables (or the picks) changed
    Unchanged, // the action ended without a change (a message may still be shown)
    Refused,   // a refusal message; nothing changed
    Missing,   // the target is not one the screens would offer; nothing changed
};

struct EditOutcome {
    EditResult result = EditResult::Unchanged;
    std::optional<Message> message;
    bool beep = false;
    int row = 0;           // a syndrome row the action placed or found (1-based), when any
    std::int32_t code = 0; // a dictionary code the action gave out, when any
    int position = 0;      // its 1-based dictionary position
    std::string detail;    // why a target is missing (tools only)

    bool applied() const { return result == EditResult::Applied; }

    static EditOutcome appliedAt(int row = 0) {
        EditOutcome o;
        o.result = EditResult::Applied;
        o.row = row;
        return o;
    }
    static EditOutcome unchanged() { return {}; }
    static EditOutcome refused(std::string text, std::string title = {}, bool beep = false,
                               MessageIcon icon = MessageIcon::None) {
        EditOutcome o;
        o.result = EditResult::Refused;
        o.message = Message{std::move(text), std::move(title), MessageButtons::Ok, icon};
        o.beep = beep;
        return o;
    }
    static EditOutcome missing(std::string why) {
        EditOutcome o;
        o.result = EditResult::Missing;
        o.detail = std::move(why);
        return o;
    }
};

} // namespace velm
