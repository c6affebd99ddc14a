#pragma once
// topicselect: the topics of one half of the findings dictionary (ocular or systemic),
// a switch to the other half, and the way on to the findings screen with the chosen
// topic or with "All".

#include "app/velm_screen.h"

#include "diagnosis/findings_search.h"

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velm {

class ItemSelect;
class SimpleComboBox;

class TopicSelect : public VelmScreen {
    Q_OBJECT
  public:
    TopicSelect(AppContext& context, QWidget* parent);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void selectTopic();
    void listAllFindings();
    void proceedWithEditLine();
    void switchSide();
    void searchFindings();
    void computeFromSearch();

  private:
    void setupControls();
    void showSide(bool openedOnThisSide);
    void paintSideColour();
    void centreOnDisplay();
    // Closes this screen and opens the findings screen: modally, or without blocking
    // whoever opened this screen.
    // Opens the findings screen (modally or not) and closes this one; returns the
    // findings screen when it stays open.
    ItemSelect* openFindings(bool modal);
    // Beside the screen's own controls: a search over the findings of every topic.
    void setupFindingSearch();
    // Adds the highlighted hit to the selection, as the findings screen adds a finding.
    void addSearchHit(bool byEnter);
    void showSearchSelection();

    SimpleComboBox* listing_ = nullptr;
    QGroupBox* choices_ = nullptr;
    QPushButton* selectTopicButton_ = nullptr; // SSCommand3
    QPushButton* listAllButton_ = nullptr;     // SSCommand1
    QPushButton* switchSideButton_ = nullptr;  // SSCommand2
    QPushButton* exitButton_ = nullptr;        // SSCommand4

    QGroupBox* searchPanel_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QListWidget* searchHits_ = nullptr;
    QLabel* searchSelection_ = nullptr;
    QPushButton* searchCompute_ = nullptr; // findingSearchCompute
    std::vector<FindingHit> hits_;
};

} // namespace velm
