#pragma once
// viewitems: every syndrome that holds the one selected finding, with the finding's
// value and percent there, in three lists whose lines are selected together.

#include "app/velm_screen.h"
#include "diagnosis/findings_listing.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace velm {

class FindingOccurrenceIndex;

class ViewItems : public VelmScreen {
    Q_OBJECT
  public:
    ViewItems(AppContext& context, const FindingsListing& listing, QWidget* parent);

  private:
    void setupControls();
    void fill(const FindingsListing& listing);

    QPlainTextEdit* heading_ = nullptr; // Text1
    QListWidget* values_ = nullptr;     // List3
    QListWidget* percents_ = nullptr;   // List2
    QListWidget* syndromes_ = nullptr;  // List1
    QPushButton* exitButton_ = nullptr; // Command1
};

// Lists the syndromes that hold the first selected finding, or says that none does.
void openFindingsListing(AppContext& context, const FindingOccurrenceIndex& occurrences,
                         QWidget* parent);

} // namespace velm
