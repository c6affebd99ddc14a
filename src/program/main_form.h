#pragma once
// MainForm: the main menu. It offers the two diagnosis roads (ocular or systemic
// findings), the syndromes list, the merge, help, the About box and exit. The three
// option buttons act on a double-click or on a key press that yields a character;
// a single click only selects one. They act only once the reset has run.

#include "app/choice_trigger.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velm {

struct AppContext;
class BackdropWidget;

class MainForm : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainForm(AppContext& context, QWidget* parent = nullptr);

    // Draws the tiles into the persistent background image, once, at the current size.
    void tileBackground();

  signals:
    // Exit was chosen, or the window was closed, and no unsaved change stands in the way
    // (the user saved, or chose to discard): the program ends.
    void exitRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private slots:
    void openOcularTopics();
    void openSystemicTopics();
    void openSyndromesList();
    void openMergeDatabase();
    void openHelp();
    void showAbout();
    void exitProgram();

  private:
    void setupControls();
    void setupMenu();
    bool initialised(ChoiceTrigger trigger);
    void runChoice(QRadioButton* button);
    void centreOnDisplay();
    // Asks about unsaved changes before the program ends; false: the user stays.
    bool mayEndProgram();

    AppContext& context_;
    BackdropWidget* backdrop_ = nullptr;
    QLabel* picTile_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QRadioButton* ocularButton_ = nullptr;
    QRadioButton* systemicButton_ = nullptr;
    QRadioButton* listButton_ = nullptr;
    bool shownBefore_ = false;
};

} // namespace velm
