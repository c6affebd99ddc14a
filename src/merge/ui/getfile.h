#pragma once
// GetFile: loads a second database file, merges it with the knowledge base in memory
// into tables of its own, and saves the result as the new default expert.txt, keeping
// the old file as a numbered backup; the program then works on the merged database.
// What each step shows comes from MergeSession.

#include "app/velm_screen.h"
#include "merge/merge_session.h"

#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace velm {

class GetFile : public VelmScreen {
    Q_OBJECT
  public:
    GetFile(AppContext& context, QWidget* parent);

    // The open dialog's filter.
    static QString openFilter();

  protected:
    void showEvent(QShowEvent* event) override;

  private slots:
    void openSecondDatabase();
    void saveMergedDatabase();

  private:
    void setupControls();
    void showInstructions();
    // Shows a box; answers whether a question was answered Yes.
    bool showBox(const Message& box);

    MergeSession session_;
    QPlainTextEdit* instructions_ = nullptr; // Text1
    QPushButton* openButton_ = nullptr;      // cmdOpen
    QPushButton* saveButton_ = nullptr;      // Command4
    QPushButton* exitButton_ = nullptr;      // Command2
};

} // namespace velm
