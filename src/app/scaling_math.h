#pragma once
// The arithmetic of the proportional resizer and of ScaleToScreen, apart from any
// widget so that it can be checked on its own. Geometry is in twips, fonts in points.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::scaling {

struct Geometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Geometry&) const = default;
};

// What a control looked like when its screen registered.
struct ControlRecord {
    std::string name;
    Geometry geometry;
    std::optional<int> fontPoints; // whole points; nothing for a control without a font
};

// What a screen looked like when it registered.
struct ScreenRecord {
    std::string name;
    double width = 0;  // whole twips
    double height = 0; // whole twips
    std::optional<double> fontPoints;
    std::vector<ControlRecord> controls; // in control-index order
};

struct Ratios {
    double width = 1;
    double height = 1;
};

// Fonts are registered in whole points, halves to even (14.4 -> 14, 14.5 -> 14).
int registeredFontPoints(double points);

// Window sizes are registered in whole twips.
double wholeTwips(double twips);

// Current size over registered size; nothing when the registered size is degenerate.
std::optional<Ratios> ratiosFor(const ScreenRecord& screen, double width, double height);

// The scaled geometry of a control. A control whose current left is negative is parked
// outside the visible area and keeps that left.
Geometry scaleGeometry(const Geometry& registered, Ratios ratios, double currentLeft);

// A registered font size scaled by the width ratio; never below one point, the smallest
// size a font can take.
double scaleFont(double registeredPoints, double widthRatio);

// Whether a Tag text contains `word`, in any letter case.
bool tagContains(std::string_view tag, std::string_view word);

// Whether a control takes part in a scaling: always when every control is scaled,
// otherwise only when its Tag asks for it.
bool controlIsScaled(std::string_view tag, bool resizeAll);

// Whether the control's font is scaled (its Tag does not say "NoFontResize").
bool fontIsScaled(std::string_view tag);

// ScaleToScreen: every value multiplied by the display-to-window ratio.
Geometry stretchGeometry(const Geometry& current, Ratios ratios);

} // namespace velm::scaling
