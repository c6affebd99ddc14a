#pragma once
// Opening the application help file (AppContext::helpFile, VELM.chm of the program
// directory) over `parent`, as F1 on every screen and the Help menu do. A missing help
// file, or a viewer that cannot open it, is reported through Dialogs.

class QWidget;

namespace velm {

struct AppContext;

void showApplicationHelp(AppContext& context, QWidget* parent);

} // namespace velm
