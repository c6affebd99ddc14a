#pragma once
// How the main menu opens the screens of the three roads. Each function opens its
// screen modally over `parent` and returns when the screen closes.

class QWidget;

namespace velm {

struct AppContext;

// topicselect, on the side already set in context.diagnosis.topicSide.
void openTopicSelect(AppContext& context, QWidget* parent);
// viewsyndromes, the syndromes list.
void openSyndromesList(AppContext& context, QWidget* parent);
// GetFile, the merge of a second database.
void openMergeDatabase(AppContext& context, QWidget* parent);

} // namespace velm
