#pragma once
// Finding a screen's control by its objectName, as every screen test does.

#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace velm {

// The child of `screen` named `name` of kind T; a missing or mistyped control ends the
// test at once, naming both.
template <typename T = QWidget> T* control(const QWidget* screen, const char* name) {
    auto* widget = screen->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("%s has no control %s of the expected kind", qPrintable(screen->objectName()), name);
    }
    return widget;
}

} // namespace velm
