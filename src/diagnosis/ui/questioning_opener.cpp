#include "diagnosis/ui/questioning_opener.h"

#include "diagnosis/ui/ask.h"

namespace velm {

void openQuestioningScreen(AppContext& context, QWidget* parent) {
    Ask screen(context, parent);
    screen.exec();
}

} // namespace velm
