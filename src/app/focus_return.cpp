#include "app/focus_return.h"

#include <QApplication>

namespace velm {

void giveKeyboardBack(QWidget* window, QWidget* focus) {
    if (window == nullptr || !window->isVisible() || window->isMinimized()) {
        return;
    }
    // Another modal window still in front keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal != nullptr && modal != window && !window->isAncestorOf(modal)) {
        return;
    }
    window->activateWindow();
    QWidget* target = focus;
    if (target == nullptr || target->window() != window || !target->isVisible() ||
        !target->isEnabled()) {
        target = window->focusWidget();
    }
    if (target != nullptr && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::ActiveWindowFocusReason);
    }
}

FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
    giveKeyboardBack(window_.data(), focus_.data());
}

} // namespace velm
