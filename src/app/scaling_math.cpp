#include "app/scaling_math.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace velm::scaling {

int registeredFontPoints(double points) {
    return static_cast<int>(std::nearbyint(points));
}

double wholeTwips(double twips) {
    return std::nearbyint(twips);
}

std::optional<Ratios> ratiosFor(const ScreenRecord& screen, double width, double height) {
    if (screen.width <= 0 || screen.height <= 0) {
        return std::nullopt;
    }
    return Ratios{width / screen.width, height / screen.height};
}

Geometry scaleGeometry(const Geometry& registered, Ratios ratios, double currentLeft) {
    Geometry scaled;
    scaled.height = registered.height * ratios.height;
    scaled.width = registered.width * ratios.width;
    scaled.left = currentLeft < 0 ? currentLeft : registered.left * ratios.width;
    scaled.top = registered.top * ratios.height;
    return scaled;
}

double scaleFont(double registeredPoints, double widthRatio) {
    return std::max(1.0, registeredPoints * widthRatio);
}

bool tagContains(std::string_view tag, std::string_view word) {
    if (word.empty()) {
        return true;
    }
    const auto it =
        std::search(tag.begin(), tag.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    return it != tag.end();
}

bool controlIsScaled(std::string_view tag, bool resizeAll) {
    return resizeAll || (tagContains(tag, "AutoResize") && !tagContains(tag, "NoResize"));
}

bool fontIsScaled(std::string_view tag) {
    return !tagContains(tag, "NoFontResize");
}

Geometry stretchGeometry(const Geometry& current, Ratios ratios) {
    return Geometry{current.left * ratios.width, current.top * ratios.height,
                    current.width * ratios.width, current.height * ratios.height};
}

} // namespace velm::scaling
