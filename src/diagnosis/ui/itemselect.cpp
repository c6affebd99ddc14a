#include "diagnosis/ui/itemselect.h"

#include "app/app_context.h"
#include "app/choice_trigger.h"
#include "app/dialogs.h"
#include "app/help_text.h"
#include "app/kb_text.h"
#include "app/simple_combo_box.h"
#include "diagnosis/candidate_findings.h"
#include "diagnosis/candidate_search.h"
#include "diagnosis/findings_lists.h"
#include "diagnosis/ui/consultation_report_button.h"
#include "diagnosis/ui/diagnosis_screens.h"
#include "diagnosis/ui/topicselect.h"
#include "diagnosis/ui/viewitems.h"
#include "kb/box_titles.h"
#include "kb/topic_lists.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace velm {

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

ItemSelect::ItemSelect(AppContext& context, QWidget* parent)
    : VelmScreen(context, QStringLiteral("itemselect"), parent) {
    setWindowTitle(QStringLiteral("Velmaris (VELM)"));
    // The screen's own controls fill the upper 7800 twips; the closest matches panel
    // lies below them.
    setTwipsSize(10800, 10200);
    setupControls();
    setupClosestMatches();
    load();
}

void ItemSelect::setupControls() {
    kindLabel_ = new QLabel(QStringLiteral(" Ocular Findings Selection"), this);
    kindLabel_->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(kindLabel_, 240, 120, 5400, 360);

    heading_ = new QLineEdit(this);
    heading_->setObjectName(QStringLiteral("Text1"));
    heading_->setReadOnly(true);
    setTwipsGeometry(heading_, 240, 540, 5400, 400);

    findings_ = new QListWidget(this);
    findings_->setObjectName(QStringLiteral("findings"));
    setTwipsGeometry(findings_, 240, 1020, 5400, 6480);
    findings_->installEventFilter(this);
    // Double-clicks are taken from the viewport, so that one below the last line (with
    // nothing highlighted) is refused like any other add without a highlighted finding.
    findings_->viewport()->installEventFilter(this);

    countLabel_ = new QLabel(QStringLiteral(" No of Selected Findings"), this);
    countLabel_->setObjectName(QStringLiteral("Label2"));
    setTwipsGeometry(countLabel_, 5880, 120, 4680, 360);

    selected_ = new SimpleComboBox(this);
    selected_->setObjectName(QStringLiteral("selected_items"));
    setTwipsGeometry(selected_, 5880, 540, 4680, 2760);

    const struct {
        QRadioButton** member;
        const char* name;
        const char* caption;
        double top;
    } options[] = {
        {&addOption_, "Option1", "&Add Finding to Selection", 3480},
        {&removeOption_, "Option2", "&Remove Selected Finding", 3960},
        {&exitOption_, "Option3", "E&xit", 4440},
    };
    for (const auto& option : options) {
        auto* button = new QRadioButton(QString::fromLatin1(option.caption), this);
        button->setObjectName(QString::fromLatin1(option.name));
        setTwipsGeometry(button, 5880, option.top, 4680, 400);
        button->installEventFilter(this);
        *option.member = button;
    }

    helpButton_ = new QPushButton(QStringLiteral("&Help"), this);
    helpButton_->setObjectName(QStringLiteral("Command1"));
    setTwipsGeometry(helpButton_, 5880, 5040, 2220, 520);
    connect(helpButton_, &QPushButton::clicked, this, &ItemSelect::showHelp);

    topicsButton_ = new QPushButton(QStringLiteral("Return to &Topics"), this);
    topicsButton_->setObjectName(QStringLiteral("Command3"));
    setTwipsGeometry(topicsButton_, 8340, 5040, 2220, 520);
    connect(topicsButton_, &QPushButton::clicked, this, &ItemSelect::returnToTopics);

    searchButton_ = new QPushButton(QStringLiteral("&Syndromes in the selected Finding/s"), this);
    searchButton_->setObjectName(QStringLiteral("Command2"));
    setTwipsGeometry(searchButton_, 5880, 5760, 4680, 640);
    connect(searchButton_, &QPushButton::clicked, this, &ItemSelect::searchSyndromes);

    reportButton_ = new ConsultationReportButton(context(), this);
    setTwipsGeometry(reportButton_, 5880, 6600, 4680, 520);
}

void ItemSelect::setupClosestMatches() {
    closestPanel_ = new QGroupBox(QStringLiteral("Closest matches"), this);
    closestPanel_->setObjectName(QStringLiteral("closestMatches"));
    setTwipsGeometry(closestPanel_, 240, 7680, 10320, 2340);

    closestHint_ = new QLabel(closestPanel_);
    closestHint_->setObjectName(QStringLiteral("closestMatchesHint"));
    closestHint_->setWordWrap(true);
    setTwipsGeometry(closestHint_, 180, 300, 9960, 360);

    closestList_ = new QListWidget(closestPanel_);
    closestList_->setObjectName(QStringLiteral("closestMatchList"));
    setTwipsGeometry(closestList_, 180, 720, 6960, 1440);
    closestList_->installEventFilter(this);
    connect(closestList_, &QListWidget::itemDoubleClicked, this, &ItemSelect::questionClosestMatch);

    closestQuestion_ = new QPushButton(QStringLiteral("Question with its findings"), closestPanel_);
    closestQuestion_->setObjectName(QStringLiteral("closestMatchQuestion"));
    closestQuestion_->setAutoDefault(false);
    setTwipsGeometry(closestQuestion_, 7320, 720, 2820, 520);
    connect(closestQuestion_, &QPushButton::clicked, this, &ItemSelect::questionClosestMatch);

    showClosestMatches({});
}

void ItemSelect::showClosestMatches(std::vector<ClosestMatch> matches) {
    closest_ = std::move(matches);
    closestList_->clear();
    for (const ClosestMatch& match : closest_) {
        closestList_->addItem(displayText(closestMatchLine(match)));
    }
    closestHint_->setText(
        closest_.empty()
            ? QStringLiteral("When three or four selected findings are not found together, "
                             "the syndromes that hold all of them but one are listed here.")
            : QStringLiteral("These syndromes hold all the selected findings but one. "
                             "Choose one to question with the findings it holds."));
    closestList_->setEnabled(!closest_.empty());
    closestQuestion_->setEnabled(!closest_.empty());
    if (!closest_.empty()) {
        closestList_->setCurrentRow(0);
        closestList_->setFocus();
    }
}

void ItemSelect::questionClosestMatch() {
    const int row = closestList_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= closest_.size()) {
        return;
    }
    const ClosestMatch match = closest_[static_cast<std::size_t>(row)];
    keepFindingsOf(context().diagnosis, match);
    showClosestMatches({});
    showSelection();
    countLabel_->setText(displayText(selectionCountAfterChange(context().diagnosis)));
    findCandidates(context().diagnosis, context().store.kb(), context().store.occurrences());
    goToCompute();
}

void ItemSelect::load() {
    reportButton_->refresh();
    const DiagnosisState& state = context().diagnosis;
    countLabel_->setText(displayText(selectionCountOnLoad(state)));
    selected_->clear();
    for (const auto& text : selectedTexts(state)) {
        selected_->addItem(displayText(text));
    }
    selected_->setText(QString::fromLatin1(kSelectionBoxCaption));

    const FindingsList list =
        findingsListFor(context().store.kb(), state.topicSide, state.chosenTopic);
    heading_->setText(displayText(list.heading));
    if (list.kindLabel) {
        kindLabel_->setText(displayText(*list.kindLabel));
    }
    findings_->clear();
    for (const auto& entry : sortedLikeListBox(list.entries)) {
        findings_->addItem(displayText(entry));
    }
    findings_->setCurrentRow(-1);
    findings_->setVisible(list.listVisible);
    // Enter adds the highlighted finding from the first moment; the heading above the
    // list would hand Enter to the default button instead.
    if (list.listVisible) {
        findings_->setFocus();
    } else {
        addOption_->setFocus();
    }
}

void ItemSelect::showSelection() {
    selected_->clear();
    for (const auto& text : selectedTexts(context().diagnosis)) {
        selected_->addItem(displayText(text));
    }
}

void ItemSelect::showOutcome(const SelectionOutcome& outcome) {
    if (outcome.changed) {
        showClosestMatches({}); // they were for the selection as it was
        countLabel_->setText(displayText(selectionCountAfterChange(context().diagnosis)));
    }
    if (outcome.beep) {
        context().dialogs.beep();
    }
    if (outcome.message) {
        context().dialogs.message(this, displayText(*outcome.message), QString(),
                                  MessageButtons::Ok);
    }
}

void ItemSelect::addHighlightedFinding(AddTrigger trigger) {
    std::optional<std::string> highlighted;
    if (const QListWidgetItem* item = findings_->currentItem();
        !findings_->isHidden() && item != nullptr && item->isSelected()) {
        highlighted = kbText(item->text());
    }
    const SelectionOutcome outcome = addFinding(context().diagnosis, highlighted, trigger);
    if (outcome.changed) {
        selected_->addItem(displayText(*highlighted));
    }
    showOutcome(outcome);
}

void ItemSelect::removeNamedFinding(RemoveTrigger trigger) {
    const SelectionOutcome outcome =
        removeFinding(context().diagnosis, kbText(selected_->text()), trigger);
    if (outcome.redrawSelection) {
        showSelection();
    }
    showOutcome(outcome);
}

void ItemSelect::searchSyndromes() {
    switch (context().diagnosis.selectionCount) {
    case 0:
        context().dialogs.message(this, QStringLiteral("Selected a finding first"), QString(),
                                  MessageButtons::Ok);
        return;
    case 1:
        openFindingsListing(context(), context().store.occurrences(), this);
        return;
    default:
        findSyndromesTogether();
    }
}

void ItemSelect::findSyndromesTogether() {
    DiagnosisState& state = context().diagnosis;
    findCandidates(state, context().store.kb(), context().store.occurrences());
    const FindSyndsReport report = findSyndsReport(state);
    if (!report.found) {
        context().dialogs.message(this, displayText(report.text), QString(), MessageButtons::Ok);
        showClosestMatches(closestMatches(context().store.kb(), state));
        return;
    }
    const MessageAnswer answer =
        context().dialogs.message(this, displayText(report.text),
                                  QString::fromLatin1(kExpertSystemTitle), MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) {
        goToCompute();
    }
}

void ItemSelect::goToCompute() {
    DiagnosisState& state = context().diagnosis;
    prepareCandidatesForCompute(state, context().store.kb(), context().store.occurrences());
    buildCandidateFindingsList(state, context().store.kb(), context().store.index());
    openQuestioningScreen(context(), this);
    // A finished questioning run resets the diagnosis state; show what it left.
    load();
}

void ItemSelect::returnToTopics() {
    QWidget* opener = parentWidget();
    hide();
    TopicSelect topics(context(), opener);
    topics.exec();
    reject();
}

void ItemSelect::showHelp() {
    context().dialogs.message(this, helpText(), QString::fromLatin1(kExpertSystemTitle),
                              MessageButtons::Ok, MessageIcon::Information);
}

QString ItemSelect::helpText() {
    return textWithLineBreaks(
        R"(To select a finding double click the highlighted finding or press Enter or double click 'Add Finding to Selection'. The selected finding will appear in the Selected Findings box. The number of selected findings is shown against the title 'No. of selected findings'.

You can remove a finding from the selection by highlighting the finding in the Selected Findings box and double clicking 'Remove Selected Finding'. To return to topic to select more findings click the button 'Return to Topics'.

Select one particular finding then press the button 'Syndromes in the selected Finding/s'. to see the syndromes in that finding.

To achieve a diagnosis you need to select between 2-4 findings ocular or systemic; 2-3 findings are probably adequate. Then press the button 'Syndromes in the selected Finding/s'. You will then see a list of the syndromes that have the selected findings. If you want to achieve a more definitive diagnosis click 'YES' in answer to the question 'Go to Compute'. Press 'NO' to return

)",
        QStringLiteral("\r"));
}

bool ItemSelect::eventFilter(QObject* watched, QEvent* event) {
    const auto* key =
        event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event) : nullptr;
    if (watched == closestList_ && key != nullptr && isEnter(key)) {
        questionClosestMatch();
        return true;
    }
    if (watched == findings_ && key != nullptr && isEnter(key)) {
        addHighlightedFinding(AddTrigger::EnterInFindings);
        return true;
    }
    if (watched == findings_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
        addHighlightedFinding(AddTrigger::DoubleClick);
        return true;
    }
    const auto trigger = choiceTrigger(*event);
    if (!trigger) {
        return VelmScreen::eventFilter(watched, event);
    }
    const bool doubleClick = *trigger == ChoiceTrigger::DoubleClick;
    if (watched == addOption_) {
        addOption_->setChecked(true);
        addHighlightedFinding(doubleClick ? AddTrigger::DoubleClick : AddTrigger::KeyOnAddButton);
        return true;
    }
    if (watched == removeOption_) {
        removeOption_->setChecked(true);
        removeNamedFinding(doubleClick ? RemoveTrigger::DoubleClick : RemoveTrigger::KeyPress);
        return true;
    }
    if (watched == exitOption_) {
        exitOption_->setChecked(true);
        reject();
        return true;
    }
    return VelmScreen::eventFilter(watched, event);
}

} // namespace velm
