#include "editing/ui/itemedit.h"

#include "app/app_context.h"
#include "app/kb_text.h"
#include "app/lockstep_lists.h"
#include "app/simple_combo_box.h"
#include "editing/finding_pickers.h"
#include "editing/ui/editfindg.h"
#include "editing/ui/editing_dialogs.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace velm {

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
bool isEnterOrSpace(const QKeyEvent* key) {
    return isEnter(key) || key->key() == Qt::Key_Space;
}

} // namespace

ItemEdit::ItemEdit(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("itemedit"), parent) {
    setTwipsSize(11400, 7620);
    setupControls();
    fillFindings();
    showPicks();
    closeEntry(true);
}

void ItemEdit::setupControls() {
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(caption_, 240, 180, 5400, 300);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("Text1"));
    entry_->installEventFilter(this);
    setTwipsGeometry(entry_, 240, 540, 6240, 360);

    findings_ = new QListWidget(this);
    findings_->setObjectName(QStringLiteral("findglist"));
    findings_->setSortingEnabled(false);
    findings_->installEventFilter(this);
    setTwipsGeometry(findings_, 240, 1020, 5040, 6240);
    codes_ = new QListWidget(this);
    codes_->setObjectName(QStringLiteral("List2"));
    codes_->setSortingEnabled(false);
    codes_->installEventFilter(this);
    setTwipsGeometry(codes_, 5400, 1020, 1080, 6240);
    // The code column reads as part of the findings list: same rows, same current row.
    new LockstepLists({findings_, codes_}, this);
    connect(findings_, &QListWidget::itemDoubleClicked, this, [this] { pick(); });

    // The deletion view takes the place of the lists.
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("Label3"));
    warning_->setFrameShape(QFrame::Box);
    warning_->setWordWrap(true);
    warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwipsGeometry(warning_, 240, 180, 6240, 2280);
    holders_ = new QListWidget(this);
    holders_->setObjectName(QStringLiteral("list1"));
    holders_->installEventFilter(this);
    setTwipsGeometry(holders_, 240, 2580, 6240, 4080);
    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setAutoDefault(false);
    okButton_->installEventFilter(this);
    setTwipsGeometry(okButton_, 240, 6840, 1800, 420);
    cancelButton_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Command2"));
    cancelButton_->setAutoDefault(false);
    setTwipsGeometry(cancelButton_, 2160, 6840, 1800, 420);
    connect(okButton_, &QPushButton::clicked, this, &ItemEdit::confirmDeletion);
    connect(cancelButton_, &QPushButton::clicked, this, &ItemEdit::closeDeletionView);
    for (QWidget* w : {static_cast<QWidget*>(warning_), static_cast<QWidget*>(holders_),
                       static_cast<QWidget*>(okButton_), static_cast<QWidget*>(cancelButton_)}) {
        w->hide();
    }

    const double right = 6720;
    const double width = 4440;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Label2"));
    setTwipsGeometry(count_, right, 180, width, 300);
    picks_ = new SimpleComboBox(this);
    picks_->setObjectName(QStringLiteral("additems"));
    setTwipsGeometry(picks_, right, 540, width, 2040);
    picks_->editLine()->installEventFilter(this);
    picks_->list()->installEventFilter(this);

    const auto option = [this](QWidget* parent, const char* name, const char* text) {
        auto* o = new QRadioButton(QString::fromLatin1(text), parent);
        o->setObjectName(QString::fromLatin1(name));
        o->installEventFilter(this);
        return o;
    };
    pickOption_ = option(this, "Option1", "&Add Finding to Syndrome");
    setTwipsGeometry(pickOption_, right, 2700, width, 360);
    unpickOption_ = option(this, "Option2", "&Delete Selected Finding");
    setTwipsGeometry(unpickOption_, right, 3120, width, 360);

    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    setTwipsGeometry(frame_, right, 3600, width, 2280);
    newOption_ = option(frame_, "Option5", "Add &New Finding");
    editOption_ = option(frame_, "Option7", "&Edit Finding");
    deleteOption_ = option(frame_, "Option6", "De&lete Finding");
    topicsOption_ = option(frame_, "Option4", "&Return to Topics");
    int top = 8;
    for (QRadioButton* o : {newOption_, editOption_, deleteOption_, topicsOption_}) {
        o->setGeometry(10, top, 270, 26);
        top += 36;
    }

    exitOption_ = option(this, "Option3", "E&xit");
    setTwipsGeometry(exitOption_, right, 6060, 2040, 360);
    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("Command3"));
    helpButton_->setAutoDefault(false);
    setTwipsGeometry(helpButton_, right, 6840, 2040, 420);
    connect(helpButton_, &QPushButton::clicked, this, &ItemEdit::showHelp);
}

void ItemEdit::showEvent(QShowEvent* event) {
    VelmScreen::showEvent(event);
    setWindowTitle(displayText(
        findingPickerCaption(context().editing.pickerSide, context().editing.currentSyndromeName)));
}

void ItemEdit::fillFindings() {
    dictionary_.keptTopicName.clear();
    dictionary_.duplicateCode = 0;
    const PickerFindings list = pickerFindings(context().store.kb(), context().editing.pickerSide,
                                               context().editing.pickerTopic);
    listCaption_ = displayText(list.listCaption);
    highestListedCode_ = list.highestListedCode;
    findings_->clear();
    codes_->clear();
    for (const FindingLine& line : list.lines) {
        findings_->addItem(displayText(line.text));
        codes_->addItem(QString::number(line.code));
    }
    findings_->setCurrentRow(-1);
    codes_->setCurrentRow(-1);
}

void ItemEdit::showPicks() {
    count_->setText(displayText(pickedCountText(context().editing)));
    picks_->clear();
    for (const auto& text : pickedTexts(context().editing)) {
        picks_->addItem(displayText(text));
    }
    picks_->setText(QString::fromLatin1(kSelectedFindingsBoxCaption));
}

std::optional<FindingLine> ItemEdit::selectedFinding() const {
    const int row = findings_->currentRow();
    if (row < 0 || !findings_->item(row)->isSelected()) {
        return std::nullopt;
    }
    return FindingLine{kbText(findings_->item(row)->text()), codes_->item(row)->text().toInt()};
}

void ItemEdit::pick() {
    const int row = currentSyndromeRow(context().store, context().editing);
    const EditOutcome outcome =
        pickFinding(context().store, context().editing, selectedFinding(), row);
    if (outcome.applied()) {
        const auto texts = pickedTexts(context().editing);
        picks_->addItem(displayText(texts.back()));
        count_->setText(displayText(pickedCountText(context().editing)));
    }
    showEditOutcome(context(), this, outcome);
}

void ItemEdit::unpick() {
    const EditOutcome outcome = unpickFinding(context().editing, kbText(picks_->text()));
    if (outcome.applied()) {
        count_->setText(displayText(pickedCountText(context().editing)));
        picks_->clear();
        for (const auto& text : pickedTexts(context().editing)) {
            picks_->addItem(displayText(text));
        }
    }
    showEditOutcome(context(), this, outcome);
}

void ItemEdit::openNewEntry(bool setMode) {
    caption_->setText(QStringLiteral("Enter New Finding:"));
    entry_->clear();
    entry_->setEnabled(true);
    entry_->setFocus();
    if (setMode) {
        mode_ = DictionaryEntryMode::New;
    }
}

void ItemEdit::openEditEntry() {
    const auto selected = selectedFinding();
    if (!selected) {
        context().dialogs.message(this, QString::fromLatin1(kSelectFindingFirst), QString(),
                                  MessageButtons::Ok);
        return;
    }
    caption_->setText(QStringLiteral("Finding to Edit:"));
    entry_->setText(displayText(trimBlanks(selected->text)));
    entry_->setEnabled(true);
    entry_->setFocus();
    mode_ = DictionaryEntryMode::Edit;
}

void ItemEdit::closeEntry(bool endEditMode) {
    entry_->setText(displayText(context().editing.pickerTopic));
    entry_->setEnabled(false);
    caption_->setText(listCaption_);
    if (endEditMode) {
        mode_ = DictionaryEntryMode::New;
    }
}

void ItemEdit::commitEntry() {
    std::optional<FindingCode> selectedCode;
    if (const auto selected = selectedFinding()) {
        selectedCode = selected->code;
    }
    const DictionaryCommit commit = commitDictionaryEntry(
        context().store, context().editing, dictionary_, context().editing.pickerSide,
        context().editing.pickerTopic, kbText(entry_->text()), mode_, selectedCode);
    if (commit.outcome.applied()) {
        fillFindings();
        showPicks();
    }
    showEditOutcome(context(), this, commit.outcome);
    if (commit.closeEntry) {
        closeEntry(true);
    } else if (commit.emptyEntry) {
        entry_->clear();
        entry_->setFocus();
    }
}

void ItemEdit::openDeletionView() {
    const auto selected = selectedFinding();
    if (!selected) {
        context().dialogs.message(this, QString::fromLatin1(kSelectFindingFirst), QString(),
                                  MessageButtons::Ok);
        return;
    }
    deletionCode_ = selected->code;
    const DeletionView view =
        dictionaryDeletionView(context().store, selected->code, selected->text);
    holders_->clear();
    for (const auto& name : view.syndromes) {
        holders_->addItem(displayText(name));
    }
    warning_->setText(displayLines(view.warning));
    for (QWidget* w : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(entry_),
                       static_cast<QWidget*>(caption_), static_cast<QWidget*>(findings_),
                       static_cast<QWidget*>(codes_)}) {
        w->hide();
    }
    for (QWidget* w : {static_cast<QWidget*>(holders_), static_cast<QWidget*>(warning_),
                       static_cast<QWidget*>(okButton_), static_cast<QWidget*>(cancelButton_)}) {
        w->show();
    }
    okButton_->setFocus();
}

void ItemEdit::closeDeletionView() {
    for (QWidget* w : {static_cast<QWidget*>(holders_), static_cast<QWidget*>(warning_),
                       static_cast<QWidget*>(okButton_), static_cast<QWidget*>(cancelButton_)}) {
        w->hide();
    }
    warning_->clear();
    holders_->clear();
    for (QWidget* w : {static_cast<QWidget*>(frame_), static_cast<QWidget*>(entry_),
                       static_cast<QWidget*>(caption_), static_cast<QWidget*>(findings_),
                       static_cast<QWidget*>(codes_)}) {
        w->show();
    }
}

void ItemEdit::confirmDeletion() {
    closeDeletionView();
    const EditOutcome outcome =
        deleteDictionaryFinding(context().store, context().editing, dictionary_, deletionCode_);
    fillFindings();
    showPicks();
    showEditOutcome(context(), this, outcome);
}

void ItemEdit::showHelp() {
    context().dialogs.message(this, displayText(findingPickerHelpText()),
                              QString::fromLatin1(kExpertSystemTitle), MessageButtons::Ok,
                              MessageIcon::Information);
}

void ItemEdit::reject() {
    if (okButton_->isVisible()) {
        closeDeletionView();
        return;
    }
    if (leaveFindingPickers(context(), this)) {
        VelmScreen::reject();
    }
}

bool ItemEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == findings_ && event->type() == QEvent::FocusIn && entry_->isEnabled()) {
        closeEntry(true);
    }
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool esc = key != nullptr && key->key() == Qt::Key_Escape;
    const bool enterOrSpace = key != nullptr && isEnterOrSpace(key);
    if (watched == entry_ && key != nullptr) {
        if (esc) {
            closeEntry(false);
            return true;
        }
        if (isEnter(key)) {
            commitEntry();
            return true;
        }
        return false;
    }
    if (watched == findings_ && key != nullptr && isEnter(key)) {
        pick();
        return true;
    }
    if ((watched == okButton_ || watched == holders_) && esc) {
        closeDeletionView();
        return true;
    }
    const auto act = [&](QRadioButton* option, auto action) {
        option->setChecked(true);
        action();
        return true;
    };
    if (watched == pickOption_) {
        if (doubleClick || enterOrSpace) {
            return act(pickOption_, [this] { pick(); });
        }
    } else if (watched == unpickOption_) {
        if (doubleClick || enterOrSpace) {
            return act(unpickOption_, [this] { unpick(); });
        }
    } else if (watched == newOption_) {
        if (esc) {
            closeEntry(false);
            return true;
        }
        if (doubleClick || enterOrSpace) {
            // Whatever starts it, a new entry adds a finding (never corrects the selected one).
            return act(newOption_, [this] { openNewEntry(true); });
        }
    } else if (watched == editOption_) {
        if (esc) {
            closeEntry(true);
            return true;
        }
        if (doubleClick || enterOrSpace) {
            return act(editOption_, [this] { openEditEntry(); });
        }
    } else if (watched == deleteOption_) {
        if (doubleClick || enterOrSpace) {
            return act(deleteOption_, [this] { openDeletionView(); });
        }
    } else if (watched == topicsOption_) {
        const bool anyKey =
            key != nullptr && !esc && key->key() != Qt::Key_Tab && !key->text().isEmpty();
        if (doubleClick || anyKey) {
            return act(topicsOption_, [this] { done(ReturnToTopics); });
        }
    } else if (watched == exitOption_) {
        if (doubleClick || enterOrSpace || esc) {
            return act(exitOption_, [this] { reject(); });
        }
    }
    return VelmScreen::eventFilter(watched, event);
}

} // namespace velm
