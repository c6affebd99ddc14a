#pragma once
// How the syndrome findings editor opens the attachment screens of the current
// syndrome (context.editing: currentSyndromeIndex and currentSyndromeName). Each opens
// its screen modally over `parent` and returns when it closes; with no current
// syndrome it does nothing.

#include <string>

class QWidget;

namespace velm {

struct AppContext;

// DisplayRef2, the references of the current syndrome.
void openReferences(AppContext& context, QWidget* parent);
// RichEditForm, the free text of the current syndrome.
void openFreeText(AppContext& context, QWidget* parent);

// Carries a renamed syndrome's new name into the free-text store VELM.rtf, leaving every
// other syndrome's name as it is (names in Windows-1252, as stored). Answers why the
// store could not be rewritten; empty when it was, or when there was nothing to do.
std::string renameSyndromeInFreeText(AppContext& context, const std::string& oldName,
                                     const std::string& newName);

} // namespace velm
