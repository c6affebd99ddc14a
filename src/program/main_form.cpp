#include "program/main_form.h"

#include "app/app_context.h"
#include "app/choice_trigger.h"
#include "app/dialogs.h"
#include "app/help_launcher.h"
#include "app/twips.h"
#include "diagnosis/ui/diagnosis_screens.h"
#include "editing/ui/editing_dialogs.h"
#include "editing/unsaved_work.h"
#include "kb/box_titles.h"
#include "kb/text_encoding.h"
#include "kb/topic_lists.h"
#include "program/screen_openers.h"
#include "program/tile_background.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace velm {

namespace {
const QColor kDarkRed(128, 0, 0);
const QColor kPink(255, 192, 192);
const QColor kPaleYellow(255, 255, 128);

constexpr double kWidthTwips = 9888;
constexpr double kHeightTwips = 7848;
// The main menu sits this far above the middle of the display.
constexpr double kLiftTwips = 200;

QFont makeFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background); // the fill of option buttons
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* makeBorderedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setLineWidth(1);
    return label;
}
} // namespace

MainForm::MainForm(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("VELM - Main Menu"));
    setFont(makeFont(QStringLiteral("Times New Roman"), 12, true));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, kDarkRed);
    setPalette(palette);
    setupMenu();
    setupControls();
    // The designed size is the form's working area; the menu bar comes on top of it.
    resize(twipsToPixels(kWidthTwips),
           twipsToPixels(kHeightTwips) + menuBar()->sizeHint().height());
}

void MainForm::setupMenu() {
    QMenuBar* bar = menuBar();
    bar->setFont(QApplication::font()); // menus keep the system's font
    struct Entry {
        const char* name;
        const char* text;
        void (MainForm::*slot)();
    };
    const Entry entries[] = {
        {"Exit", "E&xit", &MainForm::exitProgram},
        {"MergeDB", "&Merge Database", &MainForm::openMergeDatabase},
        {"Help", "&Help", &MainForm::openHelp},
        {"aboutexpert", "&About", &MainForm::showAbout},
    };
    for (const Entry& entry : entries) {
        QAction* action = bar->addAction(QString::fromLatin1(entry.text));
        action->setObjectName(QString::fromLatin1(entry.name));
        connect(action, &QAction::triggered, this, entry.slot);
    }
}

void MainForm::setupControls() {
    backdrop_ = new BackdropWidget(this);
    setCentralWidget(backdrop_);
    QWidget* form = backdrop_;

    picTile_ = new QLabel(form);
    picTile_->setObjectName(QStringLiteral("picTile"));
    picTile_->setPixmap(makeTileImage());
    picTile_->resize(picTile_->pixmap().size());
    picTile_->hide();

    auto* title = makeBorderedLabel(QStringLiteral("Label1"), QStringLiteral("VELMARIS"), form);
    title->setFont(makeFont(QStringLiteral("Tahoma"), 14.4, true));
    setColours(title, kPink, kDarkRed);
    title->setGeometry(twipsRect(1920, 600, 6240, 372));

    auto* shortName = makeBorderedLabel(QStringLiteral("Label2"), QStringLiteral("(VELM)"), form);
    shortName->setFont(makeFont(QStringLiteral("Tahoma"), 14.4, true));
    setColours(shortName, kPink, kDarkRed);
    shortName->setGeometry(twipsRect(2400, 1200, 5040, 372));

    frame_ = new QGroupBox(QStringLiteral("Seclection Menu"), form);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setFont(makeFont(QStringLiteral("Arial"), 14.4, true));
    setColours(frame_, kPink, Qt::black);
    frame_->setGeometry(twipsRect(960, 2040, 7980, 4392));

    struct Option {
        QRadioButton** member;
        const char* name;
        const char* text;
        double left, top, width, height;
    };
    const Option options[] = {
        {&ocularButton_, "Ocular_Button", "Select &Ocular Findings", 960, 960, 5055, 375},
        {&systemicButton_, "Systemic_Button", "Select &Systemic Findings", 960, 1920, 3975, 300},
        {&listButton_, "List_Syndromes", "Syndromes &List", 960, 3000, 4935, 300},
    };
    for (const Option& option : options) {
        auto* button = new QRadioButton(QString::fromLatin1(option.text), frame_);
        button->setObjectName(QString::fromLatin1(option.name));
        button->setFont(makeFont(QStringLiteral("Arial"), 14.4, false));
        setColours(button, kPink, Qt::black);
        button->setGeometry(twipsRect(option.left, option.top, option.width, option.height));
        button->installEventFilter(this);
        *option.member = button;
    }

    auto* helpHint = new QLabel(QStringLiteral("Press F1 for Help in All Screens"), form);
    helpHint->setObjectName(QStringLiteral("Label3"));
    setColours(helpHint, kPaleYellow, kDarkRed);
    helpHint->setGeometry(twipsRect(2520, 7080, 3252, 372));

    auto* exitButton = new QPushButton(QStringLiteral("E&xit"), form);
    exitButton->setObjectName(QStringLiteral("ExitCommand"));
    exitButton->setFont(makeFont(QStringLiteral("Arial"), 14.4, true));
    exitButton->setGeometry(twipsRect(6480, 6960, 1512, 552));
    connect(exitButton, &QPushButton::clicked, this, &MainForm::exitProgram);
    // The menu's "E&xit" and this button's share Alt+X, which Qt would take as ambiguous
    // and only move the focus on a first press: the key belongs to the menu alone, which
    // does what the button does.
    exitButton->setShortcut(QKeySequence());

    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, &MainForm::openHelp);
}

void MainForm::tileBackground() {
    if (layout() != nullptr) {
        layout()->activate();
    }
    backdrop_->setBackdrop(velm::tileBackground(picTile_->pixmap(), backdrop_->size(),
                                                backdrop_->palette().color(QPalette::Window)));
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QRadioButton*>(watched);
    if (button == nullptr ||
        (button != ocularButton_ && button != systemicButton_ && button != listButton_)) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (const auto trigger = choiceTrigger(*event)) {
        button->setChecked(true);
        if (initialised(*trigger)) {
            runChoice(button);
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainForm::initialised(ChoiceTrigger trigger) {
    if (context_.diagnosis.resetHasRun) {
        return true;
    }
    context_.dialogs.beep();
    context_.dialogs.message(this,
                             trigger == ChoiceTrigger::DoubleClick
                                 ? QStringLiteral("Intialize first")
                                 : QStringLiteral("Intialize First"),
                             QString(), MessageButtons::Ok);
    return false;
}

void MainForm::runChoice(QRadioButton* button) {
    if (button == ocularButton_) {
        openOcularTopics();
    } else if (button == systemicButton_) {
        openSystemicTopics();
    } else {
        openSyndromesList();
    }
}

void MainForm::openOcularTopics() {
    // The side of a topic or findings screen that is already open stays as it is.
    if (raiseOpenSelectionScreen()) {
        return;
    }
    context_.diagnosis.topicSide = kOcularSide;
    openTopicSelect(context_, this);
}

void MainForm::openSystemicTopics() {
    // The side of a topic or findings screen that is already open stays as it is.
    if (raiseOpenSelectionScreen()) {
        return;
    }
    context_.diagnosis.topicSide = kSystemicSide;
    openTopicSelect(context_, this);
}

void MainForm::openSyndromesList() {
    hide();
    velm::openSyndromesList(context_, this);
    show();
}

void MainForm::openMergeDatabase() {
    velm::openMergeDatabase(context_, this);
}

void MainForm::openHelp() {
    QWidget* active = QApplication::activeWindow();
    showApplicationHelp(context_, active != nullptr ? active : this);
}

void MainForm::showAbout() {
    context_.dialogs.message(this, QString::fromStdString(windows1252ToUtf8(context_.aboutText)),
                             QString::fromLatin1(kExpertSystemTitle), MessageButtons::Ok,
                             MessageIcon::Information);
}

bool MainForm::mayEndProgram() {
    const auto question = programExitQuestion(context_.store);
    if (!question) {
        return true;
    }
    switch (showEditMessage(context_, this, *question)) {
    case MessageAnswer::Yes:
        return saveEditsFromScreen(context_, this).saved;
    case MessageAnswer::No:
        return true;
    case MessageAnswer::Ok:
    case MessageAnswer::Cancel:
        break;
    }
    return false;
}

void MainForm::exitProgram() {
    if (mayEndProgram()) {
        emit exitRequested();
    }
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    context_.resizer.resizeScreen(this, true);
    centreOnDisplay();
}

void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) {
        return; // shown again after the syndromes list: it stays where the user left it
    }
    shownBefore_ = true;
    // The first resize comes before the window is visible: register it now.
    context_.resizer.resizeScreen(this, true);
    centreOnDisplay();
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (!mayEndProgram()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closing the main menu ends the program even while a help window is still open.
    emit exitRequested();
}

void MainForm::centreOnDisplay() {
    if (isMinimized() || isMaximized() || isFullScreen()) {
        return;
    }
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    const QRect area = display->geometry();
    const QSize outer = frameGeometry().size();
    const double left = (pixelsToTwips(area.width()) - pixelsToTwips(outer.width())) / 2;
    const double top =
        (pixelsToTwips(area.height()) - pixelsToTwips(outer.height())) / 2 - kLiftTwips;
    // A window taller than the display keeps its title bar on the display, where the
    // user can still take hold of it.
    move(area.x() + twipsToPixels(left), area.y() + std::max(0, twipsToPixels(top)));
}

} // namespace velm
