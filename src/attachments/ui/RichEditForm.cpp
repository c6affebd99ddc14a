#include "attachments/ui/RichEditForm.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "app/richtext/rich_text_box.h"
#include "app/twips.h"
#include "kb/box_titles.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace velm {

namespace {
const QString kHelpTitle = QString::fromLatin1(kExpertSystemTitle);
const QString kQuestionTitle = QString::fromLatin1(kVelmTitle);
constexpr int kInnerMarginPixels = 50;

void setCaptionColour(QPushButton* button, const QColor& colour) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}
} // namespace

RichEditForm::RichEditForm(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("RichEditForm"), parent) {
    setWindowTitle(QStringLiteral("VELM - ") + displayText(context.editing.currentSyndromeName) +
                   QStringLiteral(":  Free Text"));
    setTwipsSize(12000, 9000);
    setupControls();
    timer_->start();
}

void RichEditForm::setupControls() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    menuBar_->setNativeMenuBar(false);
    fontMenu_ = menuBar_->addMenu(QStringLiteral("Fo&nt"));
    fontMenu_->setObjectName(QStringLiteral("mnuFont"));
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } styles[] = {
        {"mnuBold", "&Bold", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"mnuItalic", "&Italic", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"mnuUnderline", "&Underline", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"mnuStrikethrough", "&Strikethrough", QKeySequence()},
    };
    for (int i = 0; i < 4; ++i) {
        QAction* action = fontMenu_->addAction(QString::fromLatin1(styles[i].caption));
        action->setObjectName(QString::fromLatin1(styles[i].name));
        action->setCheckable(true);
        action->setShortcut(styles[i].shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, i] { applyStyle(static_cast<Style>(i)); });
        styleActions_[static_cast<std::size_t>(i)] = action;
    }
    addActions(QList<QAction*>(styleActions_.begin(), styleActions_.end()));
    fontAction_ = fontMenu_->addAction(QStringLiteral("&Font ..."));
    fontAction_->setObjectName(QStringLiteral("mnuFontDialog"));
    connect(fontAction_, &QAction::triggered, this, &RichEditForm::chooseFont);
    connect(fontMenu_, &QMenu::aboutToShow, this, &RichEditForm::readSelectionMarks);

    saveButton_ = new QPushButton(QStringLiteral("&Save Changes to Text"), this);
    saveButton_->setObjectName(QStringLiteral("SSCommand1"));
    setTwipsGeometry(saveButton_, 500, 450, 3000, 540);
    connect(saveButton_, &QPushButton::clicked, this, &RichEditForm::saveChanges);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton_->setObjectName(QStringLiteral("Command2"));
    setTwipsGeometry(exitButton_, 3700, 450, 1500, 540);
    connect(exitButton_, &QPushButton::clicked, this, &RichEditForm::reject);

    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("cmdEdit"));
    setTwipsGeometry(helpButton_, 5400, 450, 1500, 540);
    connect(helpButton_, &QPushButton::clicked, this, &RichEditForm::showHelp);
    for (QPushButton* button : {saveButton_, exitButton_, helpButton_}) {
        button->setAutoDefault(false);
    }

    editor_ = new RichTextBox(this);
    editor_->setObjectName(QStringLiteral("rchEditor"));
    // The text keeps its own fonts when the screen is resized.
    editor_->setProperty("Tag", QStringLiteral("NoFontResize"));
    connect(editor_, &RichTextBox::textChanged, this, &RichEditForm::editorChanged);
    placeEditor();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &RichEditForm::flash);
}

void RichEditForm::placeEditor() {
    // 500 twips in from the left, 1200 down, 1000 narrower and 1500 shorter than the
    // inner area; the menu bar across the top.
    const int widthTwips = width() * kTwipsPerPixel;
    const int heightTwips = height() * kTwipsPerPixel;
    setTwipsGeometry(editor_, 500, 1200, std::max(0, widthTwips - 1000),
                     std::max(0, heightTwips - 1500));
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    editor_->setInnerMargins(kInnerMarginPixels, kInnerMarginPixels);
}

void RichEditForm::resizeEvent(QResizeEvent* event) {
    VelmScreen::resizeEvent(event);
    placeEditor();
}

void RichEditForm::showEvent(QShowEvent* event) {
    VelmScreen::showEvent(event);
    placeEditor();
    // Once: the window is activated again after every message box and the font dialog,
    // and cutting the block out again would drop the edits.
    if (!opened_) {
        opened_ = true;
        openBlock();
    }
}

void RichEditForm::openBlock() {
    document_.loadFile(context().programDir.freeTextFile(), context().freeTextKey);
    textModified_ = false;
    const bool whole = document_.readCompletely();
    const auto opened =
        whole ? document_.openBlock(displayText(context().editing.currentSyndromeName))
              : FreeTextDocument::Opened::Corrupted;
    if (opened == FreeTextDocument::Opened::Corrupted) {
        context().dialogs.message(
            this,
            QString::fromLatin1(whole ? kFreeTextCorruptedMessage : kFreeTextIncompleteMessage),
            QString());
        // Nothing is written: the screen closes without the leaving check.
        leaving_ = true;
        QMetaObject::invokeMethod(this, &RichEditForm::reject, Qt::QueuedConnection);
        return;
    }
    editor_->replaceRtf(document_.bodyRtf());
    editor_->setSelectionStart(0);
    savedBody_ = editor_->rtf();
}

bool RichEditForm::bodyChanged() const {
    return opened_ && !leaving_ && editor_->rtf() != savedBody_;
}

void RichEditForm::editorChanged() {
    ++changeCount_;
    textModified_ = true;
    flashStopped_ = false;
}

void RichEditForm::flash() {
    if (changeCount_ <= 3 || flashStopped_) {
        return;
    }
    flashPhase_ = 1 - flashPhase_;
    setCaptionColour(saveButton_, flashPhase_ == 0 ? QColor(255, 0, 0) : QColor(Qt::black));
}

bool RichEditForm::writeDocument() {
    if (bodyCarriesClosingMarker(editor_->plainText())) {
        context().dialogs.message(this, QString::fromLatin1(kFreeTextClosingMarkerRefused),
                                  QString());
        return false;
    }
    const QByteArray body = editor_->rtf();
    document_.replaceBody(body);
    const FileWriteResult written =
        document_.write(context().programDir.freeTextFile(), context().freeTextKey);
    if (!written.ok) {
        context().dialogs.message(this, freeTextWriteFailedMessage(written.reason), QString());
        return false;
    }
    savedBody_ = body;
    textModified_ = false;
    return true;
}

void RichEditForm::saveChanges() {
    if (!bodyChanged()) {
        context().dialogs.message(this, QString::fromLatin1(kFreeTextNoChangesMessage), QString());
        return;
    }
    if (!writeDocument()) {
        return;
    }
    flashStopped_ = true;
    setCaptionColour(saveButton_, QColor(Qt::black));
    context().dialogs.message(this, QString::fromLatin1(kFreeTextSavedMessage), QString());
    editor_->setFocus();
}

void RichEditForm::done(int result) {
    if (!leaving_ && bodyChanged() && textModified_) {
        const MessageAnswer answer = context().dialogs.message(
            this, QString::fromLatin1(kFreeTextSaveQuestion), kQuestionTitle,
            MessageButtons::YesNoCancel, MessageIcon::Question);
        if (answer == MessageAnswer::Cancel) {
            return;
        }
        if (answer == MessageAnswer::Yes && !writeDocument()) {
            return;
        }
    }
    timer_->stop();
    VelmScreen::done(result);
}

void RichEditForm::showHelp() {
    context().dialogs.message(this, freeTextHelpText(), kHelpTitle, MessageButtons::Ok,
                              MessageIcon::Information);
}

void RichEditForm::readSelectionMarks() {
    styleMarks_ = {editor_->selectionBold(), editor_->selectionItalic(),
                   editor_->selectionUnderline(), editor_->selectionStrikeOut()};
    for (std::size_t i = 0; i < styleActions_.size(); ++i) {
        styleActions_[i]->setChecked(styleMarks_[i]);
    }
}

void RichEditForm::applyStyle(Style style) {
    const auto i = static_cast<std::size_t>(style);
    // The opposite of the mark as the menu last showed it; the mark itself stays until
    // the menu opens again.
    const bool on = !styleMarks_[i];
    styleActions_[i]->setChecked(styleMarks_[i]);
    switch (style) {
    case Bold:
        editor_->setSelectionBold(on);
        break;
    case Italic:
        editor_->setSelectionItalic(on);
        break;
    case Underline:
        editor_->setSelectionUnderline(on);
        break;
    case StrikeOut:
        editor_->setSelectionStrikeOut(on);
        break;
    }
}

void RichEditForm::chooseFont() {
    QFont initial;
    const QString family = editor_->selectionFontName();
    if (!family.isEmpty()) {
        initial.setFamily(family);
    }
    const double size = editor_->selectionFontSize();
    if (size > 0) {
        initial.setPointSizeF(size);
    }
    initial.setBold(editor_->selectionBold());
    initial.setItalic(editor_->selectionItalic());
    initial.setUnderline(editor_->selectionUnderline());
    initial.setStrikeOut(editor_->selectionStrikeOut());
    const auto chosen = context().dialogs.chooseFont(this, initial);
    if (!chosen) {
        return;
    }
    editor_->setSelectionBold(chosen->bold());
    editor_->setSelectionItalic(chosen->italic());
    editor_->setSelectionUnderline(chosen->underline());
    editor_->setSelectionStrikeOut(chosen->strikeOut());
    editor_->setSelectionFontName(chosen->family());
    editor_->setSelectionFontSize(chosen->pointSizeF());
}

} // namespace velm
