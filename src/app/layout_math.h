#pragma once
// The arithmetic of the layout table, apart from any widget: controls are placed by
// whole percentages of the screen's inner area, with integer division. Units are
// twips.

namespace velm::layout {

// A negative left (a control parked out of sight) is kept plus this offset.
inline constexpr int kParkedOffset = 75000;

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

// The left as the table records it.
int recordedLeft(int left);

// (inner x 100, rounded to a whole number) \ registered inner; 100 when the screen
// registered with no inner area (nothing to scale by).
int percentOf(double currentInner, int registeredInner);

// The place of a control from its record. `parked` says whether the control's current
// left is negative; it then goes back out of sight.
Box placeBox(const Box& recorded, int widthPercent, int heightPercent, bool parked);

} // namespace velm::layout
