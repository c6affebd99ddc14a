#pragma once
// The help of the program: a non-modal window that shows the pages of the compiled help
// file beside its table of contents.

#include <QString>

class QWidget;

namespace velm {

// Opens the help window for `chmPath`, or raises the one already open for that file.
// `parent` is the window the user asked from (it may be null); the help window stays
// usable while that window is modal and survives its closing. Returns false, with one
// sentence for the user in *error when given, if the file is missing or unreadable.
bool openHelpWindow(QWidget* parent, const QString& chmPath, QString* error);

} // namespace velm
