#pragma once
// The controls of a screen as the scaling helpers see them: every named descendant
// widget that the screen places itself (not a window of its own, not a menu, not a
// widget that a layout places, not one of Qt's internal parts), in creation order.

#include <QList>

class QWidget;

namespace velm {

QList<QWidget*> screenControls(const QWidget* screen);

// The control's Tag ("AutoResize", "NoResize", "NoFontResize"), kept as the dynamic
// property "Tag"; empty when it has none.
QString controlTag(const QWidget* control);

} // namespace velm
