#pragma once
// How the program opens the knowledge-editing screens. The syndromes list leads to the
// findings editor, which leads to the finding pickers and to a syndrome's attachment
// screens; each returns to the screen that opened it. The attachment screens belong to
// another part of the program: it hands them in as openers (an empty one opens nothing).

#include <functional>
#include <string>

class QWidget;

namespace velm {

struct AppContext;

// Carries a renamed syndrome's new name into the free text (Windows-1252 names); answers
// why that failed, empty when it did not.
using FreeTextRenamer =
    std::function<std::string(const std::string& oldName, const std::string& newName)>;

struct EditingScreenOpeners {
    // Each opens its screen modally over `parent` for the current syndrome.
    std::function<void(QWidget* parent)> references; // DisplayRef2
    std::function<void(QWidget* parent)> pictures;   // frmViewer
    std::function<void(QWidget* parent)> freeText;   // RichEditForm
    // Used by the syndromes list once a rename is saved; empty: the free text stays.
    FreeTextRenamer renameInFreeText;
};

// viewsyndromes and everything it leads to; returns when the list is left.
void openSyndromesListScreens(AppContext& context, QWidget* parent,
                              const EditingScreenOpeners& openers = {});

// editsynd for the current syndrome (context.editing.currentSyndromeName), with the
// pickers it opens; returns when the editor is left.
void openFindingsEditorScreens(AppContext& context, QWidget* parent,
                               const EditingScreenOpeners& openers = {});

// editfindg and itemedit in turn until the user goes back to the findings editor.
void openFindingPickers(AppContext& context, QWidget* parent);

} // namespace velm
