#pragma once
// How the questioning engine talks to the user. The engine never opens a window: it asks
// and tells through this interface. The questioning screen implements it with Dialogs;
// tests and the command-line tool script it. Texts are Windows-1252 bytes with CR LF
// line breaks, exactly as they are to be shown.

#include "kb/message.h"

#include <optional>
#include <string>

namespace velm {

// Top-left corner of an input box on the display, in twips.
struct TwipsPosition {
    int left = 0;
    int top = 0;
    bool operator==(const TwipsPosition&) const = default;
};

class Prompter {
  public:
    virtual ~Prompter() = default;

    // A modal input box; nothing for Cancel or Esc.
    virtual std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                           const std::string& defaultReply,
                                           std::optional<TwipsPosition> position) = 0;

    // A modal message box with an OK button. An empty title means a box without one.
    virtual void message(const std::string& text, const std::string& title, MessageIcon icon) = 0;

    // The three display fields: the candidate, percent and value of the finding asked.
    virtual void showAsking(const std::string& syndrome, int percent, int value) = 0;

    // Replaces the whole text of the watch window.
    virtual void writeWatch(const std::string& text) = 0;

    // A screen only shows the watch window as it stands when the next box opens, so it
    // may let the engine skip the writes nobody could see (with thousands of candidates
    // each answer rewrites the window once per candidate). A transcript wants them all.
    virtual bool wantsEveryWatchWrite() const { return true; }
};

} // namespace velm
