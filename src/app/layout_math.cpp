#include "app/layout_math.h"

#include <cmath>

namespace velm::layout {

int recordedLeft(int left) {
    return left < 0 ? left + kParkedOffset : left;
}

int percentOf(double currentInner, int registeredInner) {
    if (registeredInner <= 0) {
        return 100;
    }
    const auto scaled = static_cast<long long>(std::nearbyint(currentInner * 100.0));
    return static_cast<int>(scaled / registeredInner);
}

Box placeBox(const Box& recorded, int widthPercent, int heightPercent, bool parked) {
    Box box;
    box.left = static_cast<int>((static_cast<long long>(widthPercent) * recorded.left) / 100);
    if (parked) {
        box.left -= kParkedOffset;
    }
    box.top = static_cast<int>((static_cast<long long>(heightPercent) * recorded.top) / 100);
    box.width = static_cast<int>((static_cast<long long>(widthPercent) * recorded.width) / 100);
    box.height = static_cast<int>((static_cast<long long>(heightPercent) * recorded.height) / 100);
    return box;
}

} // namespace velm::layout
