#pragma once
// VelmScreen: the base of every screen of the program.
//
// Derive a screen from it, give it its name and caption, and lay out its controls in
// twips (setTwipsGeometry) in a private setupControls(). The base then gives every
// screen what the program promises everywhere:
//   - the proportional resizer: the screen registers the first time it is shown and
//     every later resize keeps its controls and fonts in proportion (screen_scaling.h;
//     set the dynamic property "Tag" of a control to "NoFontResize" etc. where needed);
//   - F1 opens the application help (help_launcher.h);
//   - Esc closes the screen (QDialog's reject()).
// A screen that needs more on resize overrides resizeEvent() and calls
// VelmScreen::resizeEvent() first. Open screens modally with exec().
//
//     class TopicSelect : public VelmScreen {
//         Q_OBJECT
//     public:
//         TopicSelect(AppContext& context, QWidget* parent)
//             : VelmScreen(context, QStringLiteral("topicselect"), parent) {
//             setWindowTitle(...);
//             setTwipsSize(6000, 5000);
//             setupControls();
//         }
//     ...

#include <QDialog>

namespace velm {

struct AppContext;

class VelmScreen : public QDialog {
    Q_OBJECT
  public:
    VelmScreen(AppContext& context, const QString& screenName, QWidget* parent);

    AppContext& context() const { return context_; }

    // Places `control` at left, top with width x height, all in twips.
    static void setTwipsGeometry(QWidget* control, double left, double top, double width,
                                 double height);

    // Closes the screen and gives the keyboard back to the screen below.
    void done(int result) override;

  protected:
    // The screen's inner size in twips.
    void setTwipsSize(double width, double height);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private slots:
    void openHelp();

  private:
    AppContext& context_;
};

} // namespace velm
