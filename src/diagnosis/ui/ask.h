#pragma once
// ask, the questioning screen: the watch window with the candidates' scores, the live
// differential beside it, the two thresholds below which findings are not asked about,
// "&Go" for the question loop and a help box. Opened modally by going to compute from the findings
// screen; a diagnosis or the answer 9 closes it, leaving the run's consultation report in
// the context for the findings screen.

#include "app/velm_screen.h"
#include "diagnosis/consultation_report.h"
#include "diagnosis/question_engine.h"
#include "diagnosis/questioning_events.h"
#include "diagnosis/ui/ask_prompter.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace velm {

class DifferentialPanel;
class RichTextBox;

class Ask : public VelmScreen {
    Q_OBJECT
  public:
    // Gives every candidate of context.diagnosis its initial score and shows the scores.
    Ask(AppContext& context, QWidget* parent);
    ~Ask() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private slots:
    void startQuestioning();
    void showHelp();
    void setValueThreshold(int value);
    void setPercentThreshold(int percent);

  private:
    void setupControls();
    void hideHelp();
    void showDifferential();

    QPlainTextEdit* watchWindow_ = nullptr; // updatebox
    QPushButton* goButton_ = nullptr;       // Command2
    QPushButton* exitButton_ = nullptr;     // Command1
    QPushButton* helpButton_ = nullptr;     // SSCommand4
    RichTextBox* helpBox_ = nullptr;        // RichTextBox1
    QPushButton* syndromeField_ = nullptr;  // SSCommand1
    QPushButton* percentField_ = nullptr;   // SSCommand2
    QPushButton* valueField_ = nullptr;     // SSCommand3
    QScrollBar* valueScroll_ = nullptr;     // HScroll1
    QLabel* valueLabel_ = nullptr;          // Label2
    QScrollBar* percentScroll_ = nullptr;   // HScroll2
    QLabel* percentLabel_ = nullptr;        // Label3
    DifferentialPanel* differential_ = nullptr;

    std::unique_ptr<AskPrompter> prompter_;
    // What the run asked and concluded: the differential's eliminations and the report.
    QuestioningLog log_;
    std::unique_ptr<QuestioningSession> session_;
};

// The text of the help box, with CR LF line breaks.
QString askHelpText();

} // namespace velm
