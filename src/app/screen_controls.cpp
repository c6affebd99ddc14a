#include "app/screen_controls.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace velm {

namespace {
bool placedByLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && parent->layout() != nullptr &&
           parent->layout()->indexOf(widget) >= 0;
}

bool isControl(const QWidget* widget) {
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) {
        return false;
    }
    if (widget->isWindow() || qobject_cast<const QMenuBar*>(widget) != nullptr ||
        qobject_cast<const QMenu*>(widget) != nullptr ||
        qobject_cast<const QStatusBar*>(widget) != nullptr ||
        qobject_cast<const QToolBar*>(widget) != nullptr) {
        return false;
    }
    return !placedByLayout(widget);
}

// Depth-first in creation order; the inside of a window of its own is not ours.
void collect(const QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow()) {
            continue;
        }
        if (isControl(widget)) {
            out.append(widget);
        }
        collect(widget, out);
    }
}
} // namespace

QList<QWidget*> screenControls(const QWidget* screen) {
    QList<QWidget*> controls;
    if (screen != nullptr) {
        collect(screen, controls);
    }
    return controls;
}

QString controlTag(const QWidget* control) {
    return control->property("Tag").toString();
}

} // namespace velm
