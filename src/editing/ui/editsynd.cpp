#include "editing/ui/editsynd.h"

#include "app/app_context.h"
#include "app/kb_text.h"
#include "editing/ui/editing_dialogs.h"
#include "kb/topic_lists.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace velm {

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

constexpr int kCodeRole = Qt::UserRole;

} // namespace

EditSynd::EditSynd(AppContext& context, QWidget* parent, EditingScreenOpeners openers)
    : VelmScreen(context, QStringLiteral("editsynd"), parent), openers_(std::move(openers)) {
    setTwipsSize(10920, 7560);
    setupControls();
    saveButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    addButton_->setEnabled(false);
    context.editing.picturesPresent = false;
    setWindowTitle(displayText(findingsEditorCaption(context.editing.currentSyndromeName)));
    fillList(false);
    tick();
    timer_->start(500);
}

void EditSynd::setupControls() {
    auto* caption = new QLabel(QStringLiteral("Syndrome:"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(caption, 240, 240, 1080, 300);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("Label4"));
    setTwipsGeometry(name_, 1320, 240, 5400, 300);

    findings_ = new QListWidget(this);
    findings_->setObjectName(QStringLiteral("FindingList"));
    findings_->setSortingEnabled(false);
    findings_->installEventFilter(this);
    setTwipsGeometry(findings_, 240, 660, 6480, 4920);
    connect(findings_, &QListWidget::itemDoubleClicked, this, [this] {
        putPendingLineBack();
        clearBoxes();
        editSelectedFinding();
    });

    findingBox_ = new QLineEdit(this);
    findingBox_->setObjectName(QStringLiteral("FindingBox"));
    findingBox_->setEnabled(false);
    setTwipsGeometry(findingBox_, 240, 6000, 4080, 360);

    auto* percentLabel = new QLabel(QStringLiteral("Percent"), this);
    percentLabel->setObjectName(QStringLiteral("Label2"));
    setTwipsGeometry(percentLabel, 4440, 5700, 1080, 300);
    percentBox_ = new QLineEdit(this);
    percentBox_->setObjectName(QStringLiteral("PercentBox"));
    percentBox_->installEventFilter(this);
    setTwipsGeometry(percentBox_, 4440, 6000, 1080, 360);

    auto* valueLabel = new QLabel(QStringLiteral("Value"), this);
    valueLabel->setObjectName(QStringLiteral("Label3"));
    setTwipsGeometry(valueLabel, 5640, 5700, 1080, 300);
    valueBox_ = new QLineEdit(this);
    valueBox_->setObjectName(QStringLiteral("ValueBox"));
    valueBox_->installEventFilter(this);
    setTwipsGeometry(valueBox_, 5640, 6000, 1080, 360);

    const auto button = [this](const char* name, const char* text, double left, double top,
                               double width) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        setTwipsGeometry(b, left, top, width, 420);
        return b;
    };
    addButton_ = button("AddButton", "&Add", 240, 6540, 1500);
    addButton_->setDefault(true);
    editButton_ = button("EditButton", "&Edit", 1860, 6540, 1500);
    cancelButton_ = button("Command1", "&Cancel", 3480, 6540, 1500);
    deleteButton_ = button("DeleteButton", "&Delete", 5100, 6540, 1620);
    connect(addButton_, &QPushButton::clicked, this, &EditSynd::applyEdit);
    connect(editButton_, &QPushButton::clicked, this, &EditSynd::editSelectedFinding);
    connect(cancelButton_, &QPushButton::clicked, this, &EditSynd::cancelEdit);
    connect(deleteButton_, &QPushButton::clicked, this, &EditSynd::deleteSelectedFinding);

    const double right = 6960;
    const double width = 3720;
    auto* ocular = button("Command8", "Ocu&lar", right, 660, 1800);
    auto* systemic = button("Command9", "Sys&temic", right + 1920, 660, 1800);
    connect(ocular, &QPushButton::clicked, this, &EditSynd::showOcular);
    connect(systemic, &QPushButton::clicked, this, &EditSynd::showSystemic);
    auto* ocularPickers = button("Command4", "Add/Edit &Ocular Findings", right, 1260, width);
    auto* systemicPickers = button("Command5", "Add/Edit &Systemic Findings", right, 1800, width);
    connect(ocularPickers, &QPushButton::clicked, this, [this] { openPickers(kOcularSide); });
    connect(systemicPickers, &QPushButton::clicked, this, [this] { openPickers(kSystemicSide); });
    auto* references = button("Command11", "&References", right, 2520, width);
    auto* pictures = button("Command2", "&Pictures", right, 3060, width);
    auto* freeText = button("Command3", "&Free Text", right, 3600, width);
    freeText->setToolTip(QStringLiteral("View/Add Comments"));
    connect(references, &QPushButton::clicked, this, &EditSynd::openReferences);
    connect(pictures, &QPushButton::clicked, this, &EditSynd::openPictures);
    connect(freeText, &QPushButton::clicked, this, &EditSynd::openFreeText);

    saveButton_ = button("cmdSaveData", "Save", right, 4320, width);
    saveButton_->setToolTip(QStringLiteral("Save Changes"));
    saveButton_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(saveButton_, &QPushButton::clicked, this, &EditSynd::saveChanges);
    auto* help = button("Command10", "&Help", right, 5400, width);
    connect(help, &QPushButton::clicked, this, &EditSynd::showHelp);
    auto* exit = button("Command7", "E&xit", right, 6540, width);
    exit->setToolTip(QStringLiteral("Exit Screen"));
    connect(exit, &QPushButton::clicked, this, &EditSynd::reject);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    connect(timer_, &QTimer::timeout, this, &EditSynd::tick);
}

int EditSynd::row() const {
    return currentSyndromeRow(context().store, context().editing);
}

void EditSynd::fillList(bool withHidden) {
    name_->setText(displayText(context().editing.currentSyndromeName));
    showLines(findingLines(context().store, row(), context().editing.findingsFilter, withHidden));
}

void EditSynd::showLines(const std::vector<FindingLine>& lines) {
    findings_->clear();
    for (const FindingLine& line : lines) {
        auto* item = new QListWidgetItem(displayText(line.text));
        item->setData(kCodeRole, line.code);
        findings_->addItem(item);
    }
}

std::optional<FindingLine> EditSynd::selectedLine() const {
    const QListWidgetItem* item = findings_->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return std::nullopt;
    }
    return FindingLine{kbText(item->text()), item->data(kCodeRole).toInt()};
}

void EditSynd::putPendingLineBack() {
    if (!pending_) {
        return;
    }
    for (int i = 0; i < findings_->count(); ++i) {
        if (findings_->item(i)->data(kCodeRole).toInt() == pending_->line.code) {
            pending_.reset();
            return;
        }
    }
    // Back at its sorted place among the others.
    std::vector<FindingLine> lines;
    for (int i = 0; i < findings_->count(); ++i) {
        lines.push_back(
            {kbText(findings_->item(i)->text()), findings_->item(i)->data(kCodeRole).toInt()});
    }
    lines.push_back(pending_->line);
    sortLikeListBox(lines);
    showLines(lines);
    pending_.reset();
}

void EditSynd::clearBoxes() {
    findingBox_->clear();
    percentBox_->clear();
    valueBox_->clear();
}

void EditSynd::endEdit() {
    putPendingLineBack();
    clearBoxes();
    findings_->setFocus();
    editButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    addButton_->setEnabled(false);
}

void EditSynd::editSelectedFinding() {
    const auto selected = selectedLine();
    if (!selected) {
        return;
    }
    const FindingEditStart start = beginFindingEdit(*selected);
    if (start.message) {
        showEditMessage(context(), this, *start.message);
        return;
    }
    if (!start.pending) {
        return;
    }
    pending_ = start.pending;
    findingBox_->setText(displayText(pending_->findingText));
    percentBox_->setText(displayText(pending_->percentText));
    valueBox_->setText(displayText(pending_->valueText));
    delete findings_->takeItem(findings_->currentRow());
    editButton_->setEnabled(false);
    deleteButton_->setEnabled(false);
    addButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    percentBox_->setFocus();
}

void EditSynd::applyEdit() {
    if (!pending_) {
        return;
    }
    std::vector<FindingLine> others;
    for (int i = 0; i < findings_->count(); ++i) {
        others.push_back(
            {kbText(findings_->item(i)->text()), findings_->item(i)->data(kCodeRole).toInt()});
    }
    const EditOutcome outcome =
        applyFindingEdit(context().store, context().editing, row(), *pending_,
                         kbText(percentBox_->text()), kbText(valueBox_->text()), others);
    showEditOutcome(context(), this, outcome);
    if (outcome.result == EditResult::Refused) {
        return; // the edit stays pending with what was typed
    }
    if (!outcome.applied()) {
        endEdit();
        return;
    }
    pending_.reset();
    fillList(false);
    endEdit();
    updateSaveButton();
}

void EditSynd::cancelEdit() {
    if (pending_) {
        endEdit();
    }
}

void EditSynd::deleteSelectedFinding() {
    const auto selected = selectedLine();
    if (!selected) {
        showEditOutcome(context(), this, noFindingSelectedForDelete());
        return;
    }
    const MessageAnswer answer =
        showEditMessage(context(), this,
                        Message{deleteFindingQuestionText(*selected), kVelmTitle,
                                MessageButtons::YesNoCancel, MessageIcon::Question});
    if (answer != MessageAnswer::Yes) {
        return;
    }
    delete findings_->takeItem(findings_->currentRow());
    clearBoxes();
    const EditOutcome outcome =
        deleteSyndromeFinding(context().store, context().editing, row(), selected->code);
    showEditOutcome(context(), this, outcome);
    if (outcome.applied()) {
        fillList(true);
        updateSaveButton();
    }
}

void EditSynd::showOcular() {
    setFindingsFilter(context().editing, FindingsFilter::Ocular);
    fillList(false);
}

void EditSynd::showSystemic() {
    setFindingsFilter(context().editing, FindingsFilter::Systemic);
    fillList(false);
}

void EditSynd::openPickers(std::int16_t side) {
    preparePickers(context().editing, side);
    clearBoxes();
    putPendingLineBack();
    findings_->setFocus();
    editButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    addButton_->setEnabled(false);
    done(OpenPickers);
}

void EditSynd::pickersClosed() {
    EditingState& editing = context().editing;
    if (editing.pickedCount >= 1 && editing.picksConfirmed) {
        const EditOutcome outcome = addPickedFindings(context().store, editing, row());
        showEditOutcome(context(), this, outcome);
        fillList(true);
    } else {
        fillList(false);
    }
    updateSaveButton();
}

void EditSynd::openReferences() {
    if (const auto message =
            referencesButtonMessage(context().store.kb(), context().editing, row())) {
        showEditMessage(context(), this, *message);
    }
    if (openers_.references) {
        openers_.references(this);
    }
    fillList(false);
    updateSaveButton();
}

void EditSynd::openPictures() {
    if (const auto message =
            picturesButtonMessage(context().store.kb(), context().editing, row())) {
        showEditMessage(context(), this, *message);
    }
    if (openers_.pictures) {
        openers_.pictures(this);
    }
    fillList(false);
    updateSaveButton();
}

void EditSynd::openFreeText() {
    if (openers_.freeText) {
        openers_.freeText(this);
    }
}

void EditSynd::saveChanges() {
    saveEditsFromScreen(context(), this);
    updateSaveButton();
}

void EditSynd::showHelp() {
    context().dialogs.message(this, displayText(findingsEditorHelpText()),
                              QString::fromLatin1(kExpertSystemTitle), MessageButtons::Ok,
                              MessageIcon::Information);
}

void EditSynd::updateSaveButton() {
    saveButton_->setEnabled(saveButtonEnabled(context().store));
}

void EditSynd::tick() {
    blinkPhase_ = 1 - blinkPhase_;
    updateSaveButton();
    if (saveButton_->isEnabled()) {
        saveButton_->setStyleSheet(
            blinkPhase_ == 0 ? QStringLiteral("background-color: #ff0000;")
                             : QStringLiteral("background-color: #000000; color: white;"));
    } else {
        saveButton_->setStyleSheet(QString());
    }
}

void EditSynd::showEvent(QShowEvent* event) {
    VelmScreen::showEvent(event);
    updateSaveButton();
}

void EditSynd::changeEvent(QEvent* event) {
    VelmScreen::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        updateSaveButton();
    }
}

void EditSynd::reject() {
    // Yes saves (a save that fails keeps the changes, and the list asks again); No
    // drops what was changed since the syndrome was opened or last saved.
    FindingsEditorExit exit = FindingsEditorExit::KeepChanges;
    if (const auto question = findingsEditorExitQuestion(context().store)) {
        if (showEditMessage(context(), this, *question) == MessageAnswer::Yes) {
            saveEditsFromScreen(context(), this);
        } else {
            exit = FindingsEditorExit::DiscardChanges;
        }
    }
    timer_->stop();
    closeFindingsEditor(context().store, context().editing, exit);
    VelmScreen::reject();
}

bool EditSynd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return VelmScreen::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == findings_ && (isEnter(key) || key->key() == Qt::Key_Space)) {
        if (!pending_ && !editButton_->isEnabled()) {
            return true;
        }
        putPendingLineBack();
        clearBoxes();
        editSelectedFinding();
        return true;
    }
    if (watched == percentBox_ || watched == valueBox_) {
        if (isEnter(key)) {
            applyEdit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            cancelEdit();
            return true;
        }
    }
    return VelmScreen::eventFilter(watched, event);
}

} // namespace velm
