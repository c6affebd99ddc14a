#include "editing/ui/editing_screens.h"

#include "app/app_context.h"
#include "editing/findings_editor.h"
#include "editing/ui/editfindg.h"
#include "editing/ui/editsynd.h"
#include "editing/ui/itemedit.h"
#include "editing/ui/viewsyndromes.h"

namespace velm {

// A dialog that hides itself ends its own exec(), so the screens of a road do not open
// one another: each ends with what the user asked for, and these loops open the next.

void openSyndromesListScreens(AppContext& context, QWidget* parent,
                              const EditingScreenOpeners& openers) {
    ViewSyndromes list(context, parent, openers.freeTextRenamer);
    while (list.exec() == ViewSyndromes::OpenFindingsEditor) {
        openFindingsEditorScreens(context, parent, openers);
        list.findingsEditorClosed();
    }
}

void openFindingsEditorScreens(AppContext& context, QWidget* parent,
                               const EditingScreenOpeners& openers) {
    openFindingsEditor(context.store, context.editing, context.editing.currentSyndromeName);
    EditSynd editor(context, parent, openers);
    while (editor.exec() == EditSynd::OpenPickers) {
        openFindingPickers(context, parent);
        editor.pickersClosed();
    }
}

void openFindingPickers(AppContext& context, QWidget* parent) {
    while (true) {
        EditFindg topics(context, parent);
        if (topics.exec() != EditFindg::TopicChosen) {
            return;
        }
        ItemEdit findings(context, parent);
        if (findings.exec() != ItemEdit::ReturnToTopics) {
            return;
        }
    }
}

} // namespace velm
