#include "diagnosis/ui/topicselect.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "app/simple_combo_box.h"
#include "diagnosis/findings_lists.h"
#include "diagnosis/selection.h"
#include "diagnosis/ui/itemselect.h"
#include "kb/topic_lists.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace velm {

namespace {
const QColor kOcularColour(255, 192, 192);   // light red
const QColor kSystemicColour(192, 255, 192); // light green
} // namespace

TopicSelect::TopicSelect(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("topicselect"), parent) {
    // The screen's own controls fill the left 8400 twips; the finding search lies to
    // their right.
    setTwipsSize(13200, 6300);
    setupControls();
    setupFindingSearch();
    showSide(true);
    paintSideColour();
}

void TopicSelect::setupControls() {
    listing_ = new SimpleComboBox(this);
    listing_->setObjectName(QStringLiteral("listing"));
    setTwipsGeometry(listing_, 240, 240, 4440, 5700);
    connect(listing_, &SimpleComboBox::chosen, this, &TopicSelect::proceedWithEditLine);

    choices_ = new QGroupBox(QStringLiteral("Choices"), this);
    choices_->setObjectName(QStringLiteral("Frame1"));
    setTwipsGeometry(choices_, 4920, 240, 3240, 2160);

    selectTopicButton_ = new QPushButton(QStringLiteral("Select &Topic"), choices_);
    selectTopicButton_->setObjectName(QStringLiteral("SSCommand3"));
    setTwipsGeometry(selectTopicButton_, 240, 480, 2760, 600);
    connect(selectTopicButton_, &QPushButton::clicked, this, &TopicSelect::selectTopic);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), choices_);
    exitButton_->setObjectName(QStringLiteral("SSCommand4"));
    setTwipsGeometry(exitButton_, 240, 1320, 2760, 600);
    connect(exitButton_, &QPushButton::clicked, this, &TopicSelect::reject);

    listAllButton_ = new QPushButton(this);
    listAllButton_->setObjectName(QStringLiteral("SSCommand1"));
    setTwipsGeometry(listAllButton_, 4920, 2640, 3240, 600);
    connect(listAllButton_, &QPushButton::clicked, this, &TopicSelect::listAllFindings);

    switchSideButton_ = new QPushButton(this);
    switchSideButton_->setObjectName(QStringLiteral("SSCommand2"));
    setTwipsGeometry(switchSideButton_, 4920, 3480, 3240, 600);
    connect(switchSideButton_, &QPushButton::clicked, this, &TopicSelect::switchSide);

    listing_->setFocus();
}

void TopicSelect::setupFindingSearch() {
    searchPanel_ = new QGroupBox(QStringLiteral("&Find a finding in every topic"), this);
    searchPanel_->setObjectName(QStringLiteral("findingSearch"));
    setTwipsGeometry(searchPanel_, 8400, 240, 4560, 5700);

    searchText_ = new QLineEdit(searchPanel_);
    searchText_->setObjectName(QStringLiteral("findingSearchText"));
    searchText_->setPlaceholderText(QStringLiteral("Part of a finding's name"));
    searchText_->setClearButtonEnabled(true);
    setTwipsGeometry(searchText_, 180, 360, 4200, 400);
    connect(searchText_, &QLineEdit::textChanged, this, &TopicSelect::searchFindings);
    searchText_->installEventFilter(this);

    searchHits_ = new QListWidget(searchPanel_);
    searchHits_->setObjectName(QStringLiteral("findingSearchHits"));
    setTwipsGeometry(searchHits_, 180, 840, 4200, 3000);
    searchHits_->installEventFilter(this);
    searchHits_->viewport()->installEventFilter(this);
    // A hit wider than the panel keeps its finding's start and its topic at the end;
    // the whole line is its tooltip.
    searchHits_->setTextElideMode(Qt::ElideMiddle);
    searchHits_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    searchSelection_ = new QLabel(searchPanel_);
    searchSelection_->setObjectName(QStringLiteral("findingSearchSelection"));
    searchSelection_->setWordWrap(true);
    searchSelection_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwipsGeometry(searchSelection_, 180, 3960, 4200, 900);

    // The findings screen's action, so that findings added by the search lead on
    // without choosing a topic first.
    searchCompute_ =
        new QPushButton(QStringLiteral("&Syndromes in the selected Finding/s"), searchPanel_);
    searchCompute_->setObjectName(QStringLiteral("findingSearchCompute"));
    setTwipsGeometry(searchCompute_, 180, 4980, 4200, 540);
    connect(searchCompute_, &QPushButton::clicked, this, &TopicSelect::computeFromSearch);
    showSearchSelection();
    searchPanel_->installEventFilter(this); // its Alt+F, once its controls exist
}

void TopicSelect::searchFindings() {
    hits_ = velm::searchFindings(context().store.kb(), kbText(searchText_->text()));
    searchHits_->clear();
    for (const FindingHit& hit : hits_) {
        auto* item = new QListWidgetItem(displayText(hit.text) + QStringLiteral("   \u2014 ") +
                                             displayText(hit.topic),
                                         searchHits_);
        item->setToolTip(item->text());
    }
    searchHits_->setCurrentRow(-1);
}

void TopicSelect::addSearchHit(bool byEnter) {
    const QListWidgetItem* item = searchHits_->currentItem();
    const int row = searchHits_->currentRow();
    std::optional<std::string> highlighted;
    DiagnosisState& state = context().diagnosis;
    if (item != nullptr && item->isSelected() && row >= 0 &&
        static_cast<std::size_t>(row) < hits_.size()) {
        highlighted = hits_[static_cast<std::size_t>(row)].text;
        // The hit's topic is the one it is added from, as on the findings screen.
        state.chosenTopic = hits_[static_cast<std::size_t>(row)].topic;
    } else if (state.chosenTopic.empty()) {
        state.chosenTopic = kAllTopics; // nothing highlighted is the refusal that fits
    }
    const SelectionOutcome outcome = addFinding(
        state, highlighted, byEnter ? AddTrigger::EnterInFindings : AddTrigger::DoubleClick);
    showSearchSelection();
    if (outcome.beep) {
        context().dialogs.beep();
    }
    if (outcome.message) {
        context().dialogs.message(this, displayText(*outcome.message), QString(),
                                  MessageButtons::Ok);
    }
}

void TopicSelect::computeFromSearch() {
    if (context().diagnosis.selectionCount == 0) {
        context().dialogs.message(this, QStringLiteral("Selected a finding first"), QString(),
                                  MessageButtons::Ok);
        return;
    }
    if (context().diagnosis.chosenTopic.empty()) {
        context().diagnosis.chosenTopic = kAllTopics;
    }
    // The findings screen opens on the topic of the last finding added, and its action
    // runs there: the listing or "Go to Compute?", then the questioning and the report.
    ItemSelect* findings = openFindings(false);
    QMetaObject::invokeMethod(findings, &ItemSelect::searchSyndromes, Qt::QueuedConnection);
}

void TopicSelect::showSearchSelection() {
    const DiagnosisState& state = context().diagnosis;
    QStringList texts;
    for (const auto& text : selectedTexts(state)) {
        texts << displayText(text);
    }
    searchSelection_->setText(
        QStringLiteral("Selected (%1 of 4): %2")
            .arg(state.selectionCount)
            .arg(texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral("; "))));
    searchCompute_->setEnabled(state.selectionCount > 0);
}

bool TopicSelect::eventFilter(QObject* watched, QEvent* event) {
    // The panel's Alt+F always leads to its search field with the text ready to be typed
    // over, also from the hits below it.
    if (watched == searchPanel_ && event->type() == QEvent::Shortcut) {
        searchText_->setFocus(Qt::ShortcutFocusReason);
        searchText_->selectAll();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == searchHits_ && enter) {
            addSearchHit(true);
            return true;
        }
        // Down from the search field goes on to the hits; Enter there stays in the panel.
        if (watched == searchText_ && (key->key() == Qt::Key_Down || enter)) {
            if (searchHits_->count() > 0) {
                searchHits_->setFocus();
                searchHits_->setCurrentRow(0);
            }
            return true;
        }
    }
    if (watched == searchHits_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
        addSearchHit(false);
        return true;
    }
    return VelmScreen::eventFilter(watched, event);
}

void TopicSelect::showSide(bool openedOnThisSide) {
    const std::int16_t side = context().diagnosis.topicSide;
    const TopicScreenCaptions captions = topicScreenCaptions(side, openedOnThisSide);
    setWindowTitle(displayText(captions.window));
    listAllButton_->setText(displayText(captions.listAll));
    switchSideButton_->setText(displayText(captions.switchSide));
    listing_->clear();
    for (const auto& topic : sortedLikeListBox(topicsOfSide(context().store.kb(), side))) {
        listing_->addItem(displayText(topic));
    }
}

void TopicSelect::switchSide() {
    auto& side = context().diagnosis.topicSide;
    side = side == kOcularSide ? kSystemicSide : kOcularSide;
    showSide(false);
    paintSideColour();
}

void TopicSelect::selectTopic() {
    if (listing_->text().isEmpty()) {
        context().dialogs.message(this, QStringLiteral("Select Topic First"), QString(),
                                  MessageButtons::Ok);
        return;
    }
    context().diagnosis.chosenTopic = kbText(listing_->text());
    openFindings(true);
}

void TopicSelect::listAllFindings() {
    context().diagnosis.chosenTopic = kAllTopics;
    openFindings(false);
}

void TopicSelect::proceedWithEditLine() {
    // An empty edit line is passed on too: the findings screen then says that no topic
    // is selected.
    context().diagnosis.chosenTopic = kbText(listing_->text());
    openFindings(false);
}

ItemSelect* TopicSelect::openFindings(bool modal) {
    QWidget* opener = parentWidget();
    hide();
    ItemSelect* shown = nullptr;
    if (modal) {
        ItemSelect findings(context(), opener);
        findings.exec();
    } else {
        shown = new ItemSelect(context(), opener);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->show();
    }
    accept();
    return shown;
}

void TopicSelect::resizeEvent(QResizeEvent* event) {
    VelmScreen::resizeEvent(event);
    centreOnDisplay();
    paintSideColour();
}

void TopicSelect::centreOnDisplay() {
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (display == nullptr || isMaximized() || isMinimized()) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(display->availableGeometry().center());
    move(frame.topLeft());
}

void TopicSelect::paintSideColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, context().diagnosis.topicSide == kSystemicSide
                                           ? kSystemicColour
                                           : kOcularColour);
    setPalette(colours);
    setAutoFillBackground(true);
}

} // namespace velm
