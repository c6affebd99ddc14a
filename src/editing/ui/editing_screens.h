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
class FreeTextRenamer;

struct EditingScreenOpeners {
    // Each opens its screen modally over `parent` for the current syndrome.
    std::function<void(QWidget* parent)> references; // DisplayRef2
    std::function<void(QWidget* parent)> pictures;   // frmViewer
    std::function<void(QWidget* parent)> freeText;   // RichEditForm
    // Carries a saved rename into the free text; none: the free text stays. Owned by the
    // caller, which keeps it for as long as the screens are open.
    FreeTextRenamer* freeTextRenamer = nullptr;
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
