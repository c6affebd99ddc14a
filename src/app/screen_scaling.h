#pragma once
// Keeping screens in proportion to their window.
//
// ScreenResizer is the proportional resizer: a screen registers the first time it is
// resized while visible (its window size, font and every control's geometry and font
// are recorded), and every later resize scales each control and font from those
// records by the ratio of the current window size to the registered one. Registrations
// last for the life of the program and are keyed by the screen's objectName, so a
// screen opened again scales relative to the size it had when it first registered.
// Tags (the dynamic property "Tag" of a control or screen):
//   "NoFontResize"  its font keeps its size
//   "AutoResize"    scaled even when the caller does not scale every control
//   "NoResize"      not scaled unless the caller scales every control
// A control whose left is negative is parked out of sight and stays parked.
//
// scaleToScreen stretches a screen and all its controls and fonts to fill the display.
//
// Screens derived from VelmScreen (app/velm_screen.h) call the resizer for you.

#include "app/scaling_math.h"

#include <QString>

#include <vector>

class QWidget;

namespace velm {

class ScreenResizer {
  public:
    // There is room for this many screens before the registry has to grow.
    static constexpr int kScreenSlots = 12;

    ScreenResizer() { screens_.reserve(kScreenSlots); }

    // Registers `screen` on its first visible call, scales it on later ones. Does nothing
    // while the screen is hidden or minimised.
    void resizeScreen(QWidget* screen, bool resizeAll = true);

    bool isRegistered(const QString& screenName) const;
    // The record of a registered screen; nullptr when it has not registered.
    const scaling::ScreenRecord* record(const QString& screenName) const;
    int registeredCount() const { return static_cast<int>(screens_.size()); }

  private:
    void registerScreen(const QWidget* screen);
    void scaleScreen(QWidget* screen, const scaling::ScreenRecord& record, bool resizeAll) const;

    std::vector<scaling::ScreenRecord> screens_;
};

// Fills the display's available area with `screen`, scaling every control and font.
// Does nothing to a minimised or maximised window.
void scaleToScreen(QWidget* screen);

} // namespace velm
