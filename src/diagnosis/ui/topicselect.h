#pragma once
// topicselect: the topics of one half of the findings dictionary (ocular or systemic),
// a switch to the other half, and the way on to the findings screen with the chosen
// topic or with "All".

#include "app/velm_screen.h"

#include <cstdint>

class QGroupBox;
class QPushButton;

namespace velm {

class SimpleComboBox;

class TopicSelect : public VelmScreen {
    Q_OBJECT
  public:
    TopicSelect(AppContext& context, QWidget* parent);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private slots:
    void selectTopic();
    void listAllFindings();
    void proceedWithEditLine();
    void switchSide();

  private:
    void setupControls();
    void showSide(bool openedOnThisSide);
    void paintSideColour();
    void centreOnDisplay();
    // Closes this screen and opens the findings screen: modally, or without blocking
    // whoever opened this screen.
    void openFindings(bool modal);

    SimpleComboBox* listing_ = nullptr;
    QGroupBox* choices_ = nullptr;
    QPushButton* selectTopicButton_ = nullptr; // SSCommand3
    QPushButton* listAllButton_ = nullptr;     // SSCommand1
    QPushButton* switchSideButton_ = nullptr;  // SSCommand2
    QPushButton* exitButton_ = nullptr;        // SSCommand4
};

} // namespace velm
