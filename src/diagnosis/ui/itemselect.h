#pragma once
// itemselect: the findings of the chosen topic, the selection of at most four of them,
// and the search for the syndromes that hold every selected finding, with the way on to
// the single-finding listing and to the questioning screen.

#include "app/velm_screen.h"
#include "diagnosis/closest_matches.h"
#include "diagnosis/selection.h"
#include "kb/finding_occurrences.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velm {

class ConsultationReportButton;
class SimpleComboBox;

class ItemSelect : public VelmScreen {
    Q_OBJECT
  public:
    ItemSelect(AppContext& context, QWidget* parent);

    // The text of the "&Help" box.
    static QString helpText();

  public slots:
    // "Syndromes in the selected Finding/s": the listing, or the syndromes that hold
    // every selected finding and the way on to questioning.
    void searchSyndromes();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void addHighlightedFinding(velm::AddTrigger trigger);
    void removeNamedFinding(velm::RemoveTrigger trigger);
    void returnToTopics();
    void showHelp();
    void questionClosestMatch();

  private:
    void setupControls();
    // Rebuilds the lists and labels from the diagnosis state.
    void load();
    void showSelection();
    void showOutcome(const SelectionOutcome& outcome);
    void findSyndromesTogether();
    void goToCompute();
    void setupClosestMatches();
    // Lists the syndromes that hold all the selected findings but one; an empty list
    // clears the panel.
    void showClosestMatches(std::vector<ClosestMatch> matches);

    QLabel* kindLabel_ = nullptr;          // Label1
    QLabel* countLabel_ = nullptr;         // Label2
    QLineEdit* heading_ = nullptr;         // Text1
    QListWidget* findings_ = nullptr;      // findings
    SimpleComboBox* selected_ = nullptr;   // selected_items
    QRadioButton* addOption_ = nullptr;    // Option1
    QRadioButton* removeOption_ = nullptr; // Option2
    QRadioButton* exitOption_ = nullptr;   // Option3
    QPushButton* helpButton_ = nullptr;    // Command1
    QPushButton* searchButton_ = nullptr;  // Command2
    QPushButton* topicsButton_ = nullptr;  // Command3
    // Beside them: the report of the latest questioning run.
    ConsultationReportButton* reportButton_ = nullptr;

    // Beside the screen's own controls: the closest matches after a search that found
    // no syndrome with every selected finding.
    QGroupBox* closestPanel_ = nullptr;
    QLabel* closestHint_ = nullptr;
    QListWidget* closestList_ = nullptr;
    QPushButton* closestQuestion_ = nullptr;
    std::vector<ClosestMatch> closest_;
};

} // namespace velm
