#pragma once
// viewsyndromes: every syndrome with its MIM number; adds, renames (saving at once and
// carrying the name into the free text) and changes MIM numbers, and opens a syndrome's
// findings.

#include "app/velm_screen.h"
#include "editing/ui/editing_screens.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace velm {

class FreeTextRenamer;
class RichTextBox;

class ViewSyndromes : public VelmScreen {
    Q_OBJECT
  public:
    // exec() ends with this when the user opens a syndrome's findings.
    static constexpr int OpenFindingsEditor = 2;

    // `freeText` carries a saved rename into the free text; none: the free text stays.
    ViewSyndromes(AppContext& context, QWidget* parent, FreeTextRenamer* freeText = nullptr);

    // Called when the findings editor has closed, before the list shows again.
    void findingsEditorClosed();

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private slots:
    void openAddEntry();
    void openRenameEntry();
    void commitEntry();
    void changeMim();
    void showHelp();
    void openFindings(bool checkSelection);

  private:
    void setupControls();
    void fillLists();
    void closeEntry();
    // The selected names line (untrimmed) and its 0-based line; -1 when none.
    int selectedLine() const;
    QString selectedName() const;
    void selectLine(int line);
    void addNewSyndrome(const std::string& name);
    void renameSelected(const std::string& name);

    QListView* mimList_ = nullptr; // List1
    QListView* names_ = nullptr;   // listingbox
    QStringListModel* mimModel_ = nullptr;
    QStringListModel* nameModel_ = nullptr;
    QLabel* mimHeading_ = nullptr;          // Label3
    QLabel* heading_ = nullptr;             // Label2
    QLineEdit* entry_ = nullptr;            // Text2
    QLabel* countCaption_ = nullptr;        // Label1
    QLabel* count_ = nullptr;               // Label4
    QPushButton* addButton_ = nullptr;      // Command3
    QPushButton* renameButton_ = nullptr;   // Command6
    QPushButton* mimButton_ = nullptr;      // Command7
    QPushButton* helpButton_ = nullptr;     // Command5
    QPushButton* exitButton_ = nullptr;     // Command1
    RichTextBox* hiddenRichText_ = nullptr; // RTB1
    FreeTextRenamer* freeText_ = nullptr;
    bool renameMode_ = false;
    bool committing_ = false;
};

} // namespace velm
