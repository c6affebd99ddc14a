#pragma once
// Opens the questioning screen modally over `parent` for the candidates in the
// diagnosis state, and returns when it closes.

class QWidget;

namespace velm {

struct AppContext;

void openQuestioningScreen(AppContext& context, QWidget* parent);

} // namespace velm
