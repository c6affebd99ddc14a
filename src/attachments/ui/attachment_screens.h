#pragma once
// How the syndrome findings editor opens the attachment screens of the current
// syndrome (context.editing: currentSyndromeIndex and currentSyndromeName). Each opens
// its screen modally over `parent` and returns when it closes; with no current
// syndrome it does nothing.

class QWidget;

namespace velm {

struct AppContext;

// DisplayRef2, the references of the current syndrome.
void openReferences(AppContext& context, QWidget* parent);
// RichEditForm, the free text of the current syndrome.
void openFreeText(AppContext& context, QWidget* parent);

} // namespace velm
