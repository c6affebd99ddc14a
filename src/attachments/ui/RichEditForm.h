#pragma once
// RichEditForm: the free text of the current syndrome. The whole free-text document is
// loaded once the screen is first shown, the syndrome's block is cut out (an empty one
// added when there is none) and its body edited with fonts and text styles; a save puts
// the body back into the document and writes VELM.rtf at once. The knowledge base is
// not touched.
//
// The body counts as changed when its content (text or formatting) differs from the
// body as loaded or last saved. Exit, Esc and closing the window all go through one
// leaving check that offers to save a changed body.

#include "app/velm_screen.h"
#include "richtext/free_text_document.h"

#include <QByteArray>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace velm {

class RichTextBox;

class RichEditForm : public VelmScreen {
    Q_OBJECT
  public:
    RichEditForm(AppContext& context, QWidget* parent);

    // Whether the body differs from the one loaded or last saved.
    bool bodyChanged() const;
    bool textModified() const { return textModified_; }
    int changeCount() const { return changeCount_; }

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private slots:
    void saveChanges();
    void showHelp();
    void flash();
    void editorChanged();
    void readSelectionMarks();
    void chooseFont();

  private:
    enum Style { Bold, Italic, Underline, StrikeOut };

    void setupControls();
    void openBlock();
    // Combines and writes; false (after saying why) when the body was refused or the
    // write failed.
    bool writeDocument();
    void applyStyle(Style style);
    void placeEditor();

    FreeTextDocument document_;
    QByteArray savedBody_; // the editor's RTF as loaded or last saved
    bool opened_ = false;
    bool leaving_ = false;

    bool textModified_ = false;
    int changeCount_ = 0;
    bool flashStopped_ = true;
    int flashPhase_ = 0;

    RichTextBox* editor_ = nullptr;     // rchEditor
    QPushButton* saveButton_ = nullptr; // SSCommand1
    QPushButton* exitButton_ = nullptr; // Command2
    QPushButton* helpButton_ = nullptr; // cmdEdit
    QTimer* timer_ = nullptr;           // Timer1
    QMenuBar* menuBar_ = nullptr;
    QMenu* fontMenu_ = nullptr;
    std::array<QAction*, 4> styleActions_{};
    std::array<bool, 4> styleMarks_{};
    QAction* fontAction_ = nullptr;
};

} // namespace velm
