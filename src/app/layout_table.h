#pragma once
// The layout table: places single controls by percentages of their screen's inner
// area. The first placement on a screen records the screen (its geometry and inner
// area) and every control of it; every placement then scales the control's recorded
// box by whole percentages of the current inner area over the recorded one. A control
// of a control array is told apart by its dynamic property "Index" (0 when absent).
// Records last for the life of the program.

#include "app/layout_math.h"

#include <QString>

#include <vector>

class QWidget;

namespace velm {

class LayoutTable {
  public:
    void placeControl(QWidget* control, QWidget* screen);

    bool hasScreen(const QString& screenName) const;
    int controlRecordCount() const { return static_cast<int>(controls_.size()); }

  private:
    struct ScreenRecord {
        QString name;
        int top = 0;
        int left = 0;
        int height = 0;
        int width = 0;
        int innerHeight = 0;
        int innerWidth = 0;
    };
    struct ControlRecord {
        QString name;
        int index = 0;
        QString screenName;
        layout::Box box; // left recorded plus 75000 when it was negative
    };

    const ScreenRecord& registerScreen(QWidget* screen);
    const ControlRecord* findControl(const QString& name, int index,
                                     const QString& screenName) const;

    std::vector<ScreenRecord> screens_;
    std::vector<ControlRecord> controls_;
};

} // namespace velm
