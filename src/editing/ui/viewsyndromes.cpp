/*
 * Shows the syndromes in two parallel columns, names and MIM numbers, with an entry box for adding
 * or renaming a syndrome and prompts for changing a MIM number. Button clicks and keys on the
 * lists and the entry box arrive through the slots and the event filter. These pass the work to
 * commitSyndromeEntry, addSyndrome, renameSyndromeEverywhere or changeSyndromeMim and then refill
 * both columns from the knowledge base. List lines are 0-based while the knowledge-base rows
 * passed to those calls are 1-based, so list line k is row k+1. The committing_ flag is raised
 * while the box is hidden and while some dialogs are up, so that the focus loss they cause does
 * not close the entry box.
 */
#include "editing/ui/viewsyndromes.h"

#include "app/app_context.h"
#include "app/kb_text.h"
#include "app/lockstep_lists.h"
#include "app/richtext/rich_text_box.h"
#include "editing/syndrome_rename.h"
#include "editing/syndromes_list.h"
#include "editing/ui/editing_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace velm {

namespace {

// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A key that a button's key-press action answers: anything but Esc and focus moves.
bool isActionKey(const QKeyEvent* key) {
    // Modifiers pressed alone and F1 are left out too, so pressing Shift on the way to Shift+Tab
    // does not fire the focused button.
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_F1:
        return false;
    default:
        return true;
    }
}

// Converts each knowledge-base line through displayText in order, so line k of the result is still
// line k of the table.
QStringList displayLines(const std::vector<std::string>& lines) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) {
        out.append(displayText(line));
    }
    return out;
}

} // namespace

// setupControls must run first because fillLists writes into the models it creates. closeEntry
// then opens the screen with the list heading and the entry box hidden and empty. freeText may be
// null.
ViewSyndromes::ViewSyndromes(AppContext& context, QWidget* parent, FreeTextRenamer* freeText)
    : VelmScreen(context, QStringLiteral("viewsyndromes"), parent), freeText_(freeText) {
    setWindowTitle(QString::fromLatin1(kSyndromesListCaption));
    setTwipsSize(9840, 8040);
    setupControls();
    fillLists();
    closeEntry();
}

// Every child gets a fixed object name and twips geometry. The entry box, both lists and the
// buttons get this screen as their event filter, so their key presses and the entry's focus loss
// reach eventFilter.
void ViewSyndromes::setupControls() {
    mimHeading_ = new QLabel(QStringLiteral("MIM No"), this);
    mimHeading_->setObjectName(QStringLiteral("Label3"));
    mimHeading_->setToolTip(QStringLiteral("6 digits number"));
    setTwipsGeometry(mimHeading_, 240, 240, 1200, 300);

    heading_ = new QLabel(QString::fromLatin1(kListHeading), this);
    heading_->setObjectName(QStringLiteral("Label2"));
    setTwipsGeometry(heading_, 1560, 240, 5160, 300);

    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("Text2"));
    setTwipsGeometry(entry_, 1560, 600, 5160, 360);
    entry_->installEventFilter(this);
    entry_->hide();

    // Line k of both columns is syndrome k: the models are filled in table order and
    // never sort themselves.
    mimModel_ = new QStringListModel(this);
    mimList_ = new QListView(this);
    mimList_->setObjectName(QStringLiteral("List1"));
    mimList_->setModel(mimModel_);
    // Rows change only through the entry box and the prompts, never by editing in place.
    mimList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mimList_->setUniformItemSizes(true);
    mimList_->installEventFilter(this);
    setTwipsGeometry(mimList_, 240, 1020, 1200, 6000);

    nameModel_ = new QStringListModel(this);
    names_ = new QListView(this);
    names_->setObjectName(QStringLiteral("listingbox"));
    names_->setModel(nameModel_);
    names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    names_->setUniformItemSizes(true);
    names_->installEventFilter(this);
    setTwipsGeometry(names_, 1560, 1020, 5160, 6000);

    // Moving the current names row passes its 0-based row to selectSyndromeLine in the editing
    // state. An invalid index, as after the model is reset, is ignored.
    connect(names_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) {
                    return;
                }
                selectSyndromeLine(this->context().editing, this->context().store.kb(),
                                   current.row());
            });
    // Both columns show the same rows and the same current row, whichever moves.
    new LockstepLists({mimList_, names_}, this);
    // A double click opens the findings without the selection warning, because openFindings(false)
    // returns quietly when nothing is selected.
    connect(names_, &QListView::doubleClicked, this, [this] { openFindings(false); });

    countCaption_ = new QLabel(QStringLiteral("Listed Syndromes:"), this);
    countCaption_->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(countCaption_, 240, 7200, 1800, 300);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Label4"));
    count_->setToolTip(QString::fromLatin1(kSyndromeLimitTooltip));
    setTwipsGeometry(count_, 2040, 7200, 1200, 300);

    // Each entry writes the created button through its member pointer, so the connect calls below
    // must come after this loop.
    const struct {
        QPushButton** member;
        const char* name;
        const char* caption;
        double top;
    } buttons[] = {
        {&addButton_, "Command3", "&Add Syndrome", 1020},
        {&renameButton_, "Command6", "&Edit Syndrome Name", 1620},
        {&mimButton_, "Command7", "&Change MIM No", 2220},
        {&helpButton_, "Command5", "&Help", 5820},
        {&exitButton_, "Command1", "E&xit", 6420},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // Not auto-default, so that focusing a button does not make it the dialog's default for
        // Enter; Enter in the entry box is left to eventFilter.
        button->setAutoDefault(false);
        button->installEventFilter(this);
        setTwipsGeometry(button, 6960, b.top, 2640, 480);
        *b.member = button;
    }
    connect(addButton_, &QPushButton::clicked, this, &ViewSyndromes::openAddEntry);
    connect(renameButton_, &QPushButton::clicked, this, &ViewSyndromes::openRenameEntry);
    connect(mimButton_, &QPushButton::clicked, this, &ViewSyndromes::changeMim);
    connect(helpButton_, &QPushButton::clicked, this, &ViewSyndromes::showHelp);
    // Exit goes through reject, which asks about unsaved changes first.
    connect(exitButton_, &QPushButton::clicked, this, &ViewSyndromes::reject);

    // The screen's hidden rich-text control keeps its name; the free text is renamed
    // without it.
    hiddenRichText_ = new RichTextBox(this);
    hiddenRichText_->setObjectName(QStringLiteral("RTB1"));
    hiddenRichText_->hide();
    // The keys are never put on screen, not even in hidden controls.
    for (const char* name : {"Label5", "Label6"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setEnabled(false);
        label->hide();
    }
}

// Reads the selected line before setStringList resets the models and drops the current index, then
// restores that line by position, not by name. A line that no longer exists leaves no current row.
void ViewSyndromes::fillLists() {
    const KnowledgeBase& kb = context().store.kb();
    const int keep = selectedLine();
    nameModel_->setStringList(displayLines(syndromeNameLines(kb)));
    mimModel_->setStringList(displayLines(syndromeMimLines(kb)));
    count_->setText(displayText(syndromeCountText(kb)));
    if (keep >= 0 && keep < nameModel_->rowCount()) {
        names_->setCurrentIndex(nameModel_->index(keep));
    }
}

// Hiding the box moves the focus away from it; committing_ keeps that focus-out from re-entering
// closeEntry through eventFilter. renameMode_ is left as it is, so callers reset it themselves.
void ViewSyndromes::closeEntry() {
    committing_ = true;
    entry_->hide();
    entry_->clear();
    committing_ = false;
    heading_->setText(QString::fromLatin1(kListHeading));
}

// Only a current row that is also selected counts; a current row without a selection gives -1.
int ViewSyndromes::selectedLine() const {
    const QModelIndex current = names_->currentIndex();
    if (!current.isValid() || !names_->selectionModel()->isSelected(current)) {
        return -1;
    }
    return current.row();
}

QString ViewSyndromes::selectedName() const {
    const int line = selectedLine();
    // The name comes from the displayed list, so it is in display form and untrimmed; callers turn
    // it back with kbText.
    return line < 0 ? QString() : nameModel_->index(line).data().toString();
}

// Out-of-range lines, -1 included, change nothing. Callers holding a 1-based knowledge-base row
// pass row - 1.
void ViewSyndromes::selectLine(int line) {
    if (line >= 0 && line < nameModel_->rowCount()) {
        names_->setCurrentIndex(nameModel_->index(line));
        names_->scrollTo(nameModel_->index(line));
    }
}

// Refills both columns from the knowledge base as it stands after the findings editor.
void ViewSyndromes::findingsEditorClosed() {
    fillLists();
}

void ViewSyndromes::paintEvent(QPaintEvent* event) {
    // Every repaint sets the findings filter back to Both, so whatever the findings editor left
    // there does not survive a return to this list.
    context().editing.findingsFilter = FindingsFilter::Both;
    VelmScreen::paintEvent(event);
}

// With renameMode_ false, the next Enter in the box is committed as an addition.
void ViewSyndromes::openAddEntry() {
    renameMode_ = false;
    heading_->setText(QString::fromLatin1(kAddHeading));
    entry_->clear();
    entry_->show();
    entry_->setFocus();
}

// Refuses with a message when no line is selected or the selected name is blank. Otherwise it
// fills the box with the name trimmed of blanks and only then switches to rename mode.
void ViewSyndromes::openRenameEntry() {
    const QString name = selectedName().trimmed();
    if (selectedLine() < 0 || name.isEmpty()) {
        context().dialogs.message(this, QString::fromLatin1(kSelectSyndromeToEdit), QString(),
                                  MessageButtons::Ok);
        return;
    }
    entry_->setText(displayText(trimBlanks(kbText(selectedName()))));
    heading_->setText(QString::fromLatin1(kRenameHeading));
    entry_->show();
    entry_->setFocus();
    renameMode_ = true;
}

// Passes the typed text, the mode, the selected name and whether the database is loaded to
// commitSyndromeEntry, which picks the step. Its message is shown with committing_ raised. AskMim
// and ConfirmRename continue in addNewSyndrome and renameSelected with the name
// commitSyndromeEntry returned.
void ViewSyndromes::commitEntry() {
    committing_ = true;
    const EntryCommit commit =
        commitSyndromeEntry(context().store, kbText(entry_->text()), renameMode_,
                            kbText(selectedName()), context().databaseStatus == LoadStatus::Loaded);
    if (commit.message) {
        showEditMessage(context(), this, *commit.message);
    }
    committing_ = false;
    if (commit.renameModeOff) {
        renameMode_ = false;
    }
    switch (commit.step) {
    case EntryStep::Close:
        closeEntry();
        names_->setFocus();
        return;
    // closeBox ends the entry, emptyBox clears it for a fresh try, and otherwise the text stays
    // for correcting.
    case EntryStep::Refused:
        if (commit.closeBox) {
            closeEntry();
            names_->setFocus();
        } else if (commit.emptyBox) {
            entry_->clear();
            entry_->setFocus();
        } else {
            entry_->setFocus();
        }
        return;
    // The box, mode and focus stay as they are.
    case EntryStep::Unchanged:
        return;
    case EntryStep::AskMim:
        addNewSyndrome(commit.name);
        return;
    case EntryStep::ConfirmRename:
        renameSelected(commit.name);
        return;
    }
}

// Asks for the MIM number until readMimAnswer stops asking again; Cancel closes the box without
// adding. After addSyndrome the box closes either way, and only a success refills the lists before
// the outcome is shown.
void ViewSyndromes::addNewSyndrome(const std::string& name) {
    committing_ = true;
    MimAnswer answer;
    do {
        const auto reply = context().dialogs.input(this, displayText(newSyndromeMimPrompt()),
                                                   QString::fromLatin1(kVelmTitle));
        // A dismissed input box gives no reply and is passed on as nullopt.
        answer = readMimAnswer(reply ? std::optional<std::string>(kbText(*reply)) : std::nullopt);
    } while (answer.reading == MimReading::AskAgain);
    committing_ = false;
    if (answer.reading == MimReading::Cancel) {
        closeEntry();
        return;
    }
    const EditOutcome added = addSyndrome(context().store, context().editing, name, answer.mim);
    closeEntry();
    if (!added.applied()) {
        showEditOutcome(context(), this, added);
        return;
    }
    fillLists();
    showEditOutcome(context(), this, added);
    names_->setFocus();
    selectLine(added.row - 1);
}

void ViewSyndromes::renameSelected(const std::string& name) {
    const int oldRow = selectedLine() + 1;
    const std::string oldName = context().store.kb().syndrome(oldRow).name;
    committing_ = true;
    const MessageAnswer answer =
        showEditMessage(context(), this,
                        Message{renameConfirmText(oldName, kbText(entry_->text())), kVelmTitle,
                                MessageButtons::YesNoCancel, MessageIcon::Question});
    committing_ = false;
    if (answer != MessageAnswer::Yes) {
        // No, and Cancel alike: the entry box stays open in rename mode.
        entry_->setFocus();
        return;
    }
    entry_->setText(displayText(name));
    const SyndromeRenameOutcome outcome = renameSyndromeEverywhere(
        context().store, context().editing, oldRow, name,
        context().databaseStatus == LoadStatus::Loaded, [this] { return saveEdits(context()); },
        freeText_);
    // On failure the box, its text and rename mode stay, so the user can correct the name and
    // press Enter again.
    if (!outcome.renamed.applied()) {
        showEditOutcome(context(), this, outcome.renamed);
        return;
    }
    renameMode_ = false;
    closeEntry();
    fillLists();
    selectLine(outcome.renamed.row - 1);
    names_->setFocus();
    // "Changes Saved" or why not; then, once saved, whether the free text followed.
    showEditMessage(context(), this, outcome.saved->message);
    if (outcome.freeTextMessage) {
        showEditMessage(context(), this, *outcome.freeTextMessage);
    }
}

// Needs a selected line, then asks until readMimAnswer settles. Cancel refreshes the count label,
// closes any open entry box and returns focus to the list. Otherwise line + 1 is the row given to
// changeSyndromeMim, and the same list line is selected again after the refill.
void ViewSyndromes::changeMim() {
    const int line = selectedLine();
    if (line < 0) {
        context().dialogs.message(this, QString::fromLatin1(kSelectSyndromeToEdit), QString(),
                                  MessageButtons::Ok);
        return;
    }
    MimAnswer answer;
    do {
        const auto reply =
            context().dialogs.input(this, displayText(changeMimPrompt(kbText(selectedName()))),
                                    QString::fromLatin1(kVelmTitle));
        answer = readMimAnswer(reply ? std::optional<std::string>(kbText(*reply)) : std::nullopt);
    } while (answer.reading == MimReading::AskAgain);
    if (answer.reading == MimReading::Cancel) {
        count_->setText(displayText(syndromeCountText(context().store.kb())));
        closeEntry();
        names_->setFocus();
        return;
    }
    changeSyndromeMim(context().store, context().editing, line + 1, answer.mim);
    fillLists();
    names_->setFocus();
    selectLine(line);
}

void ViewSyndromes::showHelp() {
    context().dialogs.message(this, displayText(syndromesListHelpText()),
                              QString::fromLatin1(kExpertSystemTitle), MessageButtons::Ok,
                              MessageIcon::Information);
}

// With checkSelection, a missing selection brings a message, and without it the call returns
// silently. The trimmed knowledge-base form of the name is stored in the editing state before
// done(OpenFindingsEditor) ends exec(), so the caller reads the syndrome from there.
void ViewSyndromes::openFindings(bool checkSelection) {
    if (checkSelection && selectedLine() < 0) {
        context().dialogs.message(this, QString::fromLatin1(kSelectSyndromeToView), QString(),
                                  MessageButtons::Ok);
        return;
    }
    if (selectedLine() < 0) {
        return;
    }
    context().editing.currentSyndromeName = trimBlanks(kbText(selectedName()));
    done(OpenFindingsEditor);
}

// Only a Yes whose save fails keeps the screen open. No, Cancel, a successful save, or no question
// at all all close it.
void ViewSyndromes::reject() {
    if (const auto question = syndromesListExitQuestion(context().store)) {
        if (showEditMessage(context(), this, *question) == MessageAnswer::Yes &&
            !saveEditsFromScreen(context(), this).saved) {
            return; // nothing was written: the list stays open with its changes
        }
    }
    VelmScreen::reject();
}

// Focus loss of the entry box is handled first and never consumed. Key presses are then routed by
// the watched control: Esc and Enter on the entry box, Enter or Space on the names, Enter on the
// MIM column, and action keys on Add, Edit and Exit. Everything else goes to VelmScreen.
bool ViewSyndromes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == entry_ && event->type() == QEvent::FocusOut && !committing_) {
        // A message or input box taking the focus does not close the entry box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Any other focus loss, such as clicking a list or a button, closes a visible box and
        // leaves rename mode.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            entry_->isVisible()) {
            renameMode_ = false;
            closeEntry();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return VelmScreen::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == entry_) {
        if (key->key() == Qt::Key_Escape) {
            closeEntry();
            names_->setFocus();
            return true;
        }
        if (isEnter(key)) {
            commitEntry();
            return true;
        }
        // Other keys pass through so the line edit receives the typing.
        return false;
    }
    if (watched == names_ && (isEnter(key) || key->key() == Qt::Key_Space)) {
        openFindings(true);
        return true;
    }
    if (watched == mimList_ && isEnter(key)) {
        return true; // nothing to do on the MIM column
    }
    // Change MIM No and Help are not matched here, so they keep the usual button key handling.
    if (isActionKey(key)) {
        if (watched == addButton_) {
            openAddEntry();
            return true;
        }
        if (watched == renameButton_) {
            openRenameEntry();
            return true;
        }
        if (watched == exitButton_) {
            reject();
            return true;
        }
    }
    return VelmScreen::eventFilter(watched, event);
}

} // namespace velm
