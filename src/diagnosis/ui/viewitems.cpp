#include "diagnosis/ui/viewitems.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "app/lockstep_lists.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velm {

ViewItems::ViewItems(AppContext& context, const FindingsListing& listing, QWidget* parent)
    : VelmScreen(context, QStringLiteral("viewitems"), parent) {
    setWindowTitle(QStringLiteral("Syndromes Findings Listing"));
    setTwipsSize(9600, 7320);
    setupControls();
    fill(listing);
}

void ViewItems::setupControls() {
    heading_ = new QPlainTextEdit(this);
    heading_->setObjectName(QStringLiteral("Text1"));
    heading_->setReadOnly(true);
    setTwipsGeometry(heading_, 240, 120, 9120, 780);

    const struct {
        QListWidget** list;
        const char* listName;
        const char* labelName;
        const char* caption;
        double left;
        double width;
    } columns[] = {
        {&values_, "List3", "Label2", "Value", 240, 1200},
        {&percents_, "List2", "Label1", "Percent", 1560, 1200},
        {&syndromes_, "List1", "Label3", "Syndrome", 2880, 6480},
    };
    for (const auto& column : columns) {
        auto* label = new QLabel(QString::fromLatin1(column.caption), this);
        label->setObjectName(QString::fromLatin1(column.labelName));
        setTwipsGeometry(label, column.left, 1020, column.width, 300);
        auto* list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(column.listName));
        setTwipsGeometry(list, column.left, 1380, column.width, 5040);
        *column.list = list;
    }
    // The three columns read as one table: whichever of them moves, the other two show
    // the same rows and the same current row.
    new LockstepLists({values_, percents_, syndromes_}, this);

    exitButton_ = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton_->setObjectName(QStringLiteral("Command1"));
    setTwipsGeometry(exitButton_, 3960, 6600, 1680, 520);
    connect(exitButton_, &QPushButton::clicked, this, &ViewItems::reject);
}

void ViewItems::fill(const FindingsListing& listing) {
    // The heading's CR LF is one line break on the screen.
    heading_->setPlainText(displayLines(listing.heading));
    for (const auto& line : listing.lines) {
        syndromes_->addItem(displayText(line.syndrome));
        percents_->addItem(QString::number(line.percent));
        values_->addItem(QString::number(line.value));
    }
    syndromes_->setFocus();
}

void openFindingsListing(AppContext& context, const FindingOccurrenceIndex& occurrences,
                         QWidget* parent) {
    const FindingsListing listing = listSyndromesWithFinding(context.store.kb(), occurrences,
                                                             context.diagnosis.selected[0].text);
    if (listing.lines.empty()) {
        context.dialogs.message(parent, QString::fromLatin1(kFindingNotPresentMessage), QString(),
                                MessageButtons::Ok);
        return;
    }
    ViewItems screen(context, listing, parent);
    screen.exec();
}

} // namespace velm
