#include "app/velm_screen.h"

#include "app/app_context.h"
#include "app/focus_return.h"
#include "app/help_launcher.h"
#include "app/twips.h"

#include <QPointer>
#include <QShortcut>

namespace velm {

VelmScreen::VelmScreen(AppContext& context, const QString& screenName, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(screenName);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &VelmScreen::openHelp);
}

void VelmScreen::setTwipsGeometry(QWidget* control, double left, double top, double width,
                                  double height) {
    control->setGeometry(twipsRect(left, top, width, height));
}

void VelmScreen::setTwipsSize(double width, double height) {
    resize(twipsToPixels(width), twipsToPixels(height));
}

void VelmScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    context_.resizer.resizeScreen(this, true);
}

void VelmScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first resize arrives before the screen is visible; register now instead.
    context_.resizer.resizeScreen(this, true);
}

void VelmScreen::done(int result) {
    // The screen below gets the keyboard back at once: the window manager might else
    // leave no window active, or one that is gone.
    const QPointer<QWidget> below = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QDialog::done(result);
    if (below != nullptr) {
        giveKeyboardBack(below.data());
    }
}

void VelmScreen::openHelp() {
    showApplicationHelp(context_, this);
}

} // namespace velm
