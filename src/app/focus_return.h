#pragma once
// Gives the keyboard back after a box or a screen closes: the window that was active
// before is made active again and its control that had the focus gets it back (or,
// where that control is gone, the one the window last focused), so that Alt-keys and
// typing reach the screen below at once, whatever the window manager chose.

#include <QPointer>
#include <QWidget>

namespace velm {

// Makes `window` the active window and gives it the keyboard focus: `focus` when it is
// still one of its visible, enabled controls, else the control the window focused last.
void giveKeyboardBack(QWidget* window, QWidget* focus = nullptr);

// Remembers the active window and its focused control when made; gives the keyboard
// back to them when destroyed (after the box or screen opened in its scope closed).
class FocusReturn {
  public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace velm
