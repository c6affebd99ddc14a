#include "diagnosis/ui/questioning_opener.h"

#include "app/app_context.h"
#include "app/velm_screen.h"

namespace velm {

// Stands in for the questioning screen until it is part of the build: its name and
// caption, nothing else.
void openQuestioningScreen(AppContext& context, QWidget* parent) {
    VelmScreen screen(context, QStringLiteral("ask"), parent);
    screen.setWindowTitle(QStringLiteral("Questions Menu (VELM)"));
    screen.resize(480, 360);
    screen.exec();
}

} // namespace velm
