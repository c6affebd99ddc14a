#include "attachments/ui/DisplayRef2.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "app/richtext/rich_text_box.h"
#include "kb/box_titles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velm {

namespace {
const QString kHelpTitle = QString::fromLatin1(kExpertSystemTitle);
} // namespace

DisplayRef2::DisplayRef2(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("DisplayRef2"), parent) {
    setWindowTitle(QString::fromLatin1(kReferencesDesignCaption));
    setTwipsSize(10500, 7800);
    setupControls();
    // The screen works on the syndrome's own end index (0 read as 2).
    const KnowledgeBase& kb = context.store.kb();
    const int k = syndrome();
    context.editing.currentReferenceEnd = static_cast<std::int16_t>(
        k >= 1 && k <= kb.syndromeCount() ? kb.syndrome(k).effectiveReferenceEnd()
                                          : kEmptyListEndIndex);
}

void DisplayRef2::setupControls() {
    countLabel_ = new QLabel(QString::fromStdString(referenceCountLabel(0)), this);
    countLabel_->setObjectName(QStringLiteral("Label1"));
    countLabel_->setToolTip(QStringLiteral("The maximum number of references/syndrome is 200"));
    setTwipsGeometry(countLabel_, 240, 120, 6000, 360);

    listing_ = new RichTextBox(this);
    listing_->setObjectName(QStringLiteral("rchEditor"));
    listing_->setTabStopsInDialogUnits({20, 20});
    setTwipsGeometry(listing_, 240, 540, 10020, 4260);

    entry_ = new RichTextBox(this);
    entry_->setObjectName(QStringLiteral("RefInput"));
    entry_->hide();
    setTwipsGeometry(entry_, 240, 4920, 10020, 1020);
    connect(entry_, &RichTextBox::keyDown, this, &DisplayRef2::entryKey);

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (DisplayRef2::*action)();
    } buttons[] = {
        {&addButton_, "cmdSave", "&Add Reference", &DisplayRef2::openEntryForAdding},
        {&editButton_, "Command4", "&Edit Reference", &DisplayRef2::editReference},
        {&deleteButton_, "Command3", "&Delete Reference", &DisplayRef2::deleteReference},
        {&exitButton_, "Command2", "E&xit", nullptr},
        {&helpButton_, "Command1", "&Help", &DisplayRef2::showHelp},
    };
    double left = 240;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        setTwipsGeometry(button, left, 6300, 1860, 600);
        left += 2040;
        if (b.action != nullptr) {
            connect(button, &QPushButton::clicked, this, b.action);
        } else {
            connect(button, &QPushButton::clicked, this, &DisplayRef2::reject);
        }
        *b.button = button;
    }
    addButton_->setToolTip(QStringLiteral("Maximum 100 References/Syndrome"));
}

int DisplayRef2::syndrome() const {
    return context().editing.currentSyndromeIndex;
}

const std::string& DisplayRef2::syndromeName() const {
    return context().editing.currentSyndromeName;
}

void DisplayRef2::resizeEvent(QResizeEvent* event) {
    VelmScreen::resizeEvent(event);
    if (context().editing.currentReferenceEnd > 2) {
        listReferences();
    }
}

void DisplayRef2::done(int result) {
    context().editing.currentReferenceEnd = 0;
    VelmScreen::done(result);
}

void DisplayRef2::listReferences() {
    showListing(allocateFiles(context().store, syndrome(), syndromeName()));
}

void DisplayRef2::showListing(const ReferencesListing& listing) {
    references_ = listing.references;
    context().editing.currentReferenceEnd = static_cast<std::int16_t>(listing.endIndex);
    setWindowTitle(displayText(listing.caption));
    if (!listing.empty()) {
        listing_->replacePlainText(displayText(listing.text));
        countLabel_->setText(displayText(listing.countLabel));
        return;
    }
    // With the last reference gone the listing and the count say so too.
    listing_->replacePlainText(QString());
    countLabel_->setText(displayText(listing.countLabel));
    context().dialogs.message(this, QString::fromLatin1(kNoMoreReferencesMessage), QString());
}

void DisplayRef2::openEntryForAdding() {
    // An edit left unfinished is abandoned: the next commit adds.
    editMode_ = false;
    if (const auto refusal = addRefusal(context().store, syndrome())) {
        context().dialogs.message(this, displayText(*refusal), QString());
        return;
    }
    entry_->replacePlainText(QString());
    entry_->show();
    entry_->setFocus();
}

void DisplayRef2::editReference() {
    const int number = askNumber(kEditNumberPrompt);
    if (number == 0) {
        return;
    }
    chosenNumber_ = number;
    entry_->replacePlainText(displayText(references_[static_cast<std::size_t>(number - 1)]));
    entry_->show();
    entry_->setFocus();
    editMode_ = true;
}

void DisplayRef2::deleteReference() {
    const int number = askNumber(kDeleteNumberPrompt);
    if (number == 0) {
        return;
    }
    chosenNumber_ = number;
    editMode_ = false;
    closeEntry();
    afterChange(removeReference(context().store, syndrome(), syndromeName(), number));
}

int DisplayRef2::askNumber(const char* prompt) {
    if (references_.empty()) {
        return 0;
    }
    for (;;) {
        const auto answer =
            context().dialogs.input(this, QString::fromLatin1(prompt), kHelpTitle, QString());
        const NumberChoice choice = chooseReferenceNumber(
            answer ? std::optional<std::string>(kbText(*answer)) : std::nullopt, shownCount());
        switch (choice.kind) {
        case NumberChoice::Kind::Cancelled:
            return 0;
        case NumberChoice::Kind::Chosen:
            return choice.number;
        case NumberChoice::Kind::OutOfRange:
            context().dialogs.message(this, displayText(choice.message), QString());
            break;
        }
    }
}

void DisplayRef2::entryKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        commitEntry();
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        editMode_ = false;
        closeEntry();
    }
}

void DisplayRef2::closeEntry() {
    entry_->replacePlainText(QString());
    entry_->hide();
}

void DisplayRef2::commitEntry() {
    const EntryCommit commit = cleanEntry(kbText(entry_->plainText()));
    switch (commit.kind) {
    case EntryCommit::Kind::Empty:
        entry_->replacePlainText(QString());
        return;
    case EntryCommit::Kind::TooShort:
        return;
    case EntryCommit::Kind::Refused:
        context().dialogs.message(this, displayText(commit.message), QString());
        return;
    case EntryCommit::Kind::Ready:
        break;
    }
    if (editMode_) {
        closeEntry();
        listing_->replacePlainText(QString());
        const ReferenceChange change =
            amendReference(context().store, syndrome(), syndromeName(), chosenNumber_, commit.text);
        editMode_ = false;
        afterChange(change);
        return;
    }
    const ReferenceChange change =
        addReference(context().store, syndrome(), syndromeName(), commit.text);
    closeEntry();
    afterChange(change);
    if (change.changed) {
        setWindowTitle(QStringLiteral("References: ") + displayText(syndromeName()));
        repaint();
    }
}

void DisplayRef2::afterChange(const ReferenceChange& change) {
    if (change.message) {
        context().dialogs.message(this, displayText(*change.message), QString());
    }
    if (change.changed) {
        context().editing.syndromeDataModified = true;
    }
    showListing(change.listing);
}

void DisplayRef2::showHelp() {
    context().dialogs.message(this, displayText(referencesHelpText()), kHelpTitle,
                              MessageButtons::Ok, MessageIcon::Information);
}

} // namespace velm
