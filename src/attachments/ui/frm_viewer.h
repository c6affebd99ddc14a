#pragma once
// frmViewer: the pictures of the current syndrome, one at a time, fitted to the window.
// The user pages through them, opens a file from anywhere on disk, adds it to the
// syndrome (copied and sealed into the pictures directory), renames or deletes a
// picture, and writes a legend for each. Changes to the picture list go into the
// knowledge base at once; file operations take effect at once.
//
// Browse mode shows the syndrome's pictures; file mode a file picked in the open
// dialog. The editing state's pictures-present flag chooses the mode the screen opens
// in. The first showing runs the entry (presence check, first picture or the open
// dialog) once the screen is up, never inside a resize event; later resizes re-fit the
// picture on display.

#include "app/velm_screen.h"
#include "attachments/picture_directory.h"
#include "attachments/picture_list.h"
#include "attachments/ui/picture_decoder.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace velm {

class FrmViewer : public VelmScreen {
    Q_OBJECT
  public:
    // `saveDatabase` saves the knowledge base (showing how it went) and answers whether it
    // did; a picture rename needs it, as the rename is on disk at once.
    FrmViewer(AppContext& context, QWidget* parent,
              std::function<bool(QWidget*)> saveDatabase = {});

    // The text of the "&Help" box.
    static QString helpText();
    // The open dialog's filter.
    static QString openFilter();

    // What the screen holds, for tests.
    bool browseMode() const { return browseMode_; }
    int position() const { return position_; }
    const PictureListing& listing() const { return listing_; }
    QSize originalSize() const { return picture_ ? picture_->originalSize() : QSize(); }
    const QImage& renderedPicture() const { return rendered_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private slots:
    void enter();
    void previousPicture();
    void nextPicture();
    void openFile();
    void addPicture();
    void renamePicture();
    void deletePicture();
    void closeView();
    void exitViewer();
    void showHelp();
    void fitToWindow();
    void restoreOriginalSize();
    void legendEdited();
    void saveLegend();
    void flashLegendButton();
    void scrollPicture();

  private:
    void setupControls();
    // The picture area and its scroll bars, placed by the layout table.
    void placePictureArea();
    int syndromeIndex() const;
    QString syndromeName() const;
    PicturesDirectory picturesDir() const;
    void say(const QString& text, const QString& title = {});

    // Rebuilds the name and legend lists from the syndrome's column.
    void allocateFiles();
    // Drops entries whose files are gone; false when none is left.
    bool checkIfPresent();
    void showCounter();
    void updateCounterVisibility();
    void setPictureEnd(int end);

    // Shows the picture at the position (browse mode).
    void showPosition(int position);
    void firstLoad();
    // Shows the picture of `file`; when it cannot, says why in `whyNot` (a clause such as
    // "it is not a picture the viewer can read") and leaves the area as it was.
    bool loadFile(const std::filesystem::path& file, QString* whyNot = nullptr);
    void clearPicture();
    void render(QSize target);
    void setScrollBars();
    QSize fittedSize() const;
    // The size a picture of `original` size is fitted to in the picture area.
    QSize fittedSize(QSize original) const;
    // The position of the picture on display in the name list, 0 when it is not there.
    // In browse mode the position being browsed (a file may be listed twice).
    int shownPosition() const;
    void setLegendBox(const QString& text, bool enabled);
    void resetLegendButton();

    // Controls.
    QFrame* picArea_ = nullptr;
    QLabel* picDest_ = nullptr;
    QLabel* imgSize_ = nullptr;
    QScrollBar* hslPicDest_ = nullptr;
    QScrollBar* vslPicDest_ = nullptr;
    QPlainTextEdit* legendBox_ = nullptr; // Text1
    QPushButton* legendButton_ = nullptr; // SSCommand1
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* addButton_ = nullptr;    // cmdSave
    QPushButton* renameButton_ = nullptr; // Command4
    QPushButton* deleteButton_ = nullptr; // Command3
    QPushButton* fitButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QLabel* counterLabel_ = nullptr; // Label1
    QLabel* statusLabel_ = nullptr;  // lblStatus
    QTimer* flashTimer_ = nullptr;   // Timer1

    std::function<bool(QWidget*)> saveDatabase_;

    // Working state.
    PictureListing listing_;
    int position_ = 0;
    bool browseMode_ = false;
    bool entered_ = false;
    std::string shownName_;           // Windows-1252
    QString shownPath_;               // empty when nothing is on display
    std::filesystem::path shownFile_; // the file on disk behind shownPath_
    std::optional<DecodedPicture> picture_;
    QImage rendered_;
    bool fitted_ = true;
    bool flashRed_ = false;
    QString dialogFolder_;
};

} // namespace velm
