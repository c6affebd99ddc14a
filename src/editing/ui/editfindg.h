#pragma once
// editfindg: the topics of one side, from which the finding pickers open a topic.

#include "app/velm_screen.h"

class QRadioButton;

namespace velm {

class SimpleComboBox;

class EditFindg : public VelmScreen {
    Q_OBJECT
  public:
    // exec() ends with this when a topic was chosen (context.editing.pickerTopic).
    static constexpr int TopicChosen = 2;

    EditFindg(AppContext& context, QWidget* parent);

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setupControls();
    void chooseTopic(bool checkEmpty);

    SimpleComboBox* topics_ = nullptr; // listing
    QRadioButton* select_ = nullptr;   // Option1
    QRadioButton* exit_ = nullptr;     // Option2
};

// Asks the leaving question of the pickers; false when the user stays.
bool leaveFindingPickers(AppContext& context, QWidget* screen);

} // namespace velm
