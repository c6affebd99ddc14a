#include "attachments/ui/frm_viewer.h"

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "attachments/picture_add.h"
#include "attachments/picture_entries.h"
#include "attachments/picture_names.h"
#include "attachments/picture_rename.h"
#include "kb/box_titles.h"
#include "kb/file_bytes.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace velm {

namespace {

constexpr double kDesignWidth = 12000;
constexpr double kDesignHeight = 8640;
constexpr int kScrollChange = 100;

const QString kLegendCaption = QStringLiteral("Legend to Picture");
const QString kSaveLegendCaption = QStringLiteral("Click this button to save legend");

QString cr() {
    return QStringLiteral("\r");
}

// Stored legends keep Windows line breaks; the box shows plain ones.
QString legendForDisplay(const std::string& stored) {
    QString text = displayText(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string legendFromBox(const QString& boxText) {
    QString text = boxText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return legendForStorage(kbText(text));
}

} // namespace

FrmViewer::FrmViewer(AppContext& context, QWidget* parent,
                     std::function<bool(QWidget*)> saveDatabase)
    : VelmScreen(context, QStringLiteral("frmViewer"), parent),
      saveDatabase_(std::move(saveDatabase)) {
    setTwipsSize(kDesignWidth, kDesignHeight);
    setMinimumSize(size());
    setupControls();
    // Load: the legend button flashes, nothing is on display yet.
    setWindowTitle(QStringLiteral("Picture Viewer: ") + syndromeName());
    addButton_->setEnabled(false);
    flashTimer_->start(500);
}

QString FrmViewer::helpText() {
    return QStringLiteral(
               "In this screen you can view the selected syndrome pictures. The number of "
               "pictures "
               "for the current syndrome is as indicated. Browse to add pictures "
               "to the current syndrome. You can also delete or rename pictures  "
               "in the current syndrome. The maximum number of pictures you add per syndrome "
               "is 50. "
               "Click the arrows to navigate the current syndrome pictures. ") +
           cr() + cr() +
           QStringLiteral("You can add/edit legend to the displayed picture as needed.") + cr() +
           QStringLiteral("Important: Please note when you add/edit legend, the label above the "
                          "the legend box turns flashes and indicates 'Click this box to save "
                          "legend'. Once finished editing "
                          "the legend, you must do that otherwise the legend changes will be "
                          "lost.") +
           cr() + cr() +
           QStringLiteral("The program will copy the selected pictures in a directory called "
                          "'Pictures' under the default VELM directory. If you install VELM on "
                          "another "
                          "computer it is important to also copy the pictures directory & its "
                          "contents "
                          "to the new computer.") +
           cr() + cr() + QStringLiteral("Press F1 for additional help.") + cr() + cr();
}

QString FrmViewer::openFilter() {
    return QStringLiteral("All Picture Files (*.bmp *.jpg *.jpeg *.gif *.wmf *.emf *.ico *.cur);;"
                          "Bitmaps (*.bmp *.dib);;"
                          "GIF Images (*.gif);;"
                          "JPEG Images (*.jpg *.jpeg);;"
                          "Metal Files (*.wmf *.emf);;"
                          "Icons (*.ico *.cur);;"
                          "All Files (*);;"
                          // The other formats the viewer reads, after the usual entries.
                          "Other Pictures (*.png *.pbm *.pgm *.ppm *.xbm *.xpm)");
}

void FrmViewer::setupControls() {
    picArea_ = new QFrame(this);
    picArea_->setObjectName(QStringLiteral("picArea"));
    picArea_->setFrameShape(QFrame::Box);
    setTwipsGeometry(picArea_, 120, 120, 8400, 6000);
    picArea_->hide();

    picDest_ = new QLabel(picArea_);
    picDest_->setObjectName(QStringLiteral("picDest"));
    picDest_->hide();

    imgSize_ = new QLabel(this);
    imgSize_->setObjectName(QStringLiteral("imgSize"));
    imgSize_->hide();

    vslPicDest_ = new QScrollBar(Qt::Vertical, this);
    vslPicDest_->setObjectName(QStringLiteral("vslPicDest"));
    setTwipsGeometry(vslPicDest_, 8520, 120, 255, 6000);
    hslPicDest_ = new QScrollBar(Qt::Horizontal, this);
    hslPicDest_->setObjectName(QStringLiteral("hslPicDest"));
    setTwipsGeometry(hslPicDest_, 120, 6120, 8400, 255);
    for (QScrollBar* bar : {vslPicDest_, hslPicDest_}) {
        bar->setSingleStep(kScrollChange);
        bar->setPageStep(kScrollChange);
        bar->setRange(0, 0);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &FrmViewer::scrollPicture);
    }

    auto button = [this](const char* name, const QString& caption, double left, double top,
                         double width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        setTwipsGeometry(b, left, top, width, 450);
        return b;
    };
    previousButton_ = button("SSCommand4", {}, 8940, 120, 1400);
    previousButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    previousButton_->setToolTip(QStringLiteral("Go to the previous picture"));
    nextButton_ = button("SSCommand3", {}, 10480, 120, 1400);
    nextButton_->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    nextButton_->setToolTip(QStringLiteral("Go to the next picture"));
    openButton_ = button("cmdOpen", {}, 8940, 690, 2940);
    openButton_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    openButton_->setToolTip(QStringLiteral("Open/Add Picture"));
    fitButton_ = button("cmdShrinkToFit", {}, 8940, 1260, 1400);
    fitButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    fitButton_->setToolTip(QStringLiteral("Shrink Image To Fit Window"));
    restoreButton_ = button("cmdRestore", {}, 10480, 1260, 1400);
    restoreButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    restoreButton_->setToolTip(QStringLiteral("Restore Original Image Size"));
    addButton_ = button("cmdSave", QStringLiteral("&Add Picture to Syndrome"), 8940, 1920, 2940);
    addButton_->setToolTip(QStringLiteral("Maximum 50 Images/Syndrome"));
    renameButton_ = button("Command4", QStringLiteral("&Rename Picture"), 8940, 2490, 2940);
    deleteButton_ =
        button("Command3", QStringLiteral("&Delete Picture from Syndrome"), 8940, 3060, 2940);
    QPushButton* closeButton = button("Command1", QStringLiteral("&Close"), 8940, 3630, 2940);
    QPushButton* helpButton = button("Command5", QStringLiteral("&Help"), 8940, 4200, 2940);
    QPushButton* exitButton = button("Command2", QStringLiteral("E&xit"), 8940, 4770, 2940);

    counterLabel_ = new QLabel(QStringLiteral("Number of pictures in this syndrome"), this);
    counterLabel_->setObjectName(QStringLiteral("Label1"));
    setTwipsGeometry(counterLabel_, 120, 6480, 5400, 300);
    counterLabel_->hide();
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("lblStatus"));
    setTwipsGeometry(statusLabel_, 5640, 6480, 2880, 300);

    legendButton_ = button("SSCommand1", kLegendCaption, 120, 6840, 3600);
    legendButton_->setEnabled(false);
    legendBox_ = new QPlainTextEdit(this);
    legendBox_->setObjectName(QStringLiteral("Text1"));
    setTwipsGeometry(legendBox_, 120, 7320, 8400, 1200);
    legendBox_->setEnabled(false);

    flashTimer_ = new QTimer(this);
    flashTimer_->setObjectName(QStringLiteral("Timer1"));

    connect(previousButton_, &QPushButton::clicked, this, &FrmViewer::previousPicture);
    connect(nextButton_, &QPushButton::clicked, this, &FrmViewer::nextPicture);
    connect(openButton_, &QPushButton::clicked, this, &FrmViewer::openFile);
    connect(addButton_, &QPushButton::clicked, this, &FrmViewer::addPicture);
    connect(renameButton_, &QPushButton::clicked, this, &FrmViewer::renamePicture);
    connect(deleteButton_, &QPushButton::clicked, this, &FrmViewer::deletePicture);
    connect(fitButton_, &QPushButton::clicked, this, &FrmViewer::fitToWindow);
    connect(restoreButton_, &QPushButton::clicked, this, &FrmViewer::restoreOriginalSize);
    connect(closeButton, &QPushButton::clicked, this, &FrmViewer::closeView);
    connect(helpButton, &QPushButton::clicked, this, &FrmViewer::showHelp);
    connect(exitButton, &QPushButton::clicked, this, &FrmViewer::exitViewer);
    connect(legendButton_, &QPushButton::clicked, this, &FrmViewer::saveLegend);
    connect(legendBox_, &QPlainTextEdit::textChanged, this, &FrmViewer::legendEdited);
    connect(flashTimer_, &QTimer::timeout, this, &FrmViewer::flashLegendButton);
}

int FrmViewer::syndromeIndex() const {
    const KnowledgeBase& kb = context().store.kb();
    const EditingState& editing = context().editing;
    const int k = editing.currentSyndromeIndex;
    if (k >= 1 && k <= kb.syndromeCount() && kb.syndrome(k).name == editing.currentSyndromeName) {
        return k;
    }
    return kb.findSyndromeByName(editing.currentSyndromeName);
}

QString FrmViewer::syndromeName() const {
    return displayText(context().editing.currentSyndromeName);
}

PicturesDirectory FrmViewer::picturesDir() const {
    return PicturesDirectory::find(context().programDir.path());
}

void FrmViewer::say(const QString& text, const QString& title) {
    context().dialogs.message(this, text, title);
}

// ---- entry and resizing -------------------------------------------------------------

void FrmViewer::showEvent(QShowEvent* event) {
    VelmScreen::showEvent(event);
    if (!entered_) {
        entered_ = true;
        placePictureArea(); // the layout table records the design layout
        // The entry may open dialogs: run it once the screen is up.
        QTimer::singleShot(0, this, &FrmViewer::enter);
    }
}

void FrmViewer::resizeEvent(QResizeEvent* event) {
    VelmScreen::resizeEvent(event);
    if (!isVisible()) {
        return;
    }
    placePictureArea();
    // Keep what is on display; fit it again to the new area.
    if (picture_ && !shownPath_.isEmpty()) {
        render(fitted_ ? fittedSize() : picture_->originalSize());
    }
    setScrollBars();
}

void FrmViewer::placePictureArea() {
    for (QWidget* control : {static_cast<QWidget*>(picArea_), static_cast<QWidget*>(hslPicDest_),
                             static_cast<QWidget*>(vslPicDest_)}) {
        context().layout.placeControl(control, this);
    }
}

void FrmViewer::enter() {
    browseMode_ = context().editing.picturesPresent;
    allocateFiles();
    if (!browseMode_) {
        openFile();
        return;
    }
    if (listing_.count() == 0 || !checkIfPresent()) {
        if (listing_.count() == 0 && syndromeIndex() != 0) {
            say(QStringLiteral("No more pictures left in the current syndrome list, please browse "
                               "to add pictures."));
        }
        browseMode_ = false;
        openFile();
        return;
    }
    browseMode_ = true;
    showPosition(1);
}

// ---- lists --------------------------------------------------------------------------

void FrmViewer::allocateFiles() {
    const int k = syndromeIndex();
    listing_ = k == 0 ? PictureListing{} : velm::allocateFiles(context().store.kb().syndrome(k));
    if (listing_.count() != 0) {
        if (position_ == 0) {
            position_ = 1;
        }
        showCounter();
    }
    updateCounterVisibility();
}

bool FrmViewer::checkIfPresent() {
    const int k = syndromeIndex();
    if (k == 0) {
        return false;
    }
    const PresenceCheck check = velm::checkIfPresent(context().store, k, picturesDir());
    for (const std::string& message : check.messages) {
        say(displayText(message));
    }
    if (check.removed > 0) {
        setPictureEnd(context().store.kb().syndrome(k).effectivePictureEnd());
        context().editing.syndromeDataModified = true;
    }
    listing_ = velm::allocateFiles(context().store.kb().syndrome(k));
    if (position_ > listing_.count()) {
        position_ = listing_.count();
    }
    showCounter();
    updateCounterVisibility();
    return listing_.count() != 0;
}

void FrmViewer::showCounter() {
    counterLabel_->setText(displayText(pictureCounter(position_, listing_.count())));
}

void FrmViewer::updateCounterVisibility() {
    counterLabel_->setVisible(listing_.count() != 0);
}

void FrmViewer::setPictureEnd(int end) {
    context().editing.currentPictureEnd = static_cast<std::int16_t>(end);
}

// ---- showing ------------------------------------------------------------------------

void FrmViewer::showPosition(int position) {
    position_ = std::clamp(position, 1, std::max(1, listing_.count()));
    browseMode_ = true;
    shownName_ = listing_.names.at(static_cast<std::size_t>(position_ - 1));
    showCounter();
    updateCounterVisibility();
    firstLoad();
}

void FrmViewer::firstLoad() {
    const PicturesDirectory dir = picturesDir();
    const PictureFileLookup found = dir.lookup(shownName_);
    bool shown = false;
    if (found.status == PictureFileStatus::Present) {
        shownPath_ = QString::fromStdString(found.file.string());
        shown = loadFile(found.file);
    }
    if (!shown) {
        clearPicture();
    }
    setWindowTitle(
        displayText(syndromePictureCaption(context().editing.currentSyndromeName, shownName_)));
    dialogFolder_ = QString::fromStdString(dir.path().string());
    const int at = shownPosition();
    setLegendBox(at == 0 ? QString()
                         : legendForDisplay(listing_.legends.at(static_cast<std::size_t>(at - 1))),
                 true);
}

bool FrmViewer::loadFile(const std::filesystem::path& file, QString* whyNot) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    const auto fail = [whyNot](const char* reason) {
        if (whyNot != nullptr) {
            *whyNot = QString::fromLatin1(reason);
        }
        return false;
    };
    picture_.reset();
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return fail("it is a folder, not a file");
    }
    if (!std::filesystem::exists(file, error)) {
        return fail("it does not exist");
    }
    std::optional<std::string> bytes = readFileBytes(file);
    if (!bytes) {
        return fail("it could not be read");
    }
    if (bytes->empty()) {
        return fail("it is empty");
    }
    // Read straight at the size it is shown at: no full-size copy of a large picture.
    picture_ = DecodedPicture::decodeFile(std::move(*bytes), context().pictureKey,
                                          [this](QSize original) { return fittedSize(original); });
    if (!picture_) {
        return fail("it is not a picture the viewer can read");
    }
    shownFile_ = file;
    const QSize size = picture_->originalSize();
    statusLabel_->setText(displayText(pictureSizeLabel(size.width(), size.height())));
    fitted_ = true;
    render(fittedSize());
    if (rendered_.isNull()) {
        picture_.reset();
        return fail("its picture could not be drawn");
    }
    picArea_->show();
    picDest_->show();
    setScrollBars();
    return true;
}

void FrmViewer::clearPicture() {
    picture_.reset();
    rendered_ = QImage();
    picDest_->clear();
    picDest_->hide();
    picArea_->hide();
    statusLabel_->clear();
    shownPath_.clear();
    shownFile_.clear();
    setScrollBars();
}

QSize FrmViewer::fittedSize() const {
    return picture_ ? fittedSize(picture_->originalSize()) : QSize();
}

QSize FrmViewer::fittedSize(QSize original) const {
    const QRect inner = picArea_->contentsRect();
    const double areaWidth = inner.width();
    const double areaHeight = inner.height();
    double width = areaWidth;
    double height = original.height() * areaWidth / original.width();
    if (height > areaHeight) {
        width = width * areaHeight / height;
        height = areaHeight;
    }
    return QSize(std::max(1, static_cast<int>(std::lround(width))),
                 std::max(1, static_cast<int>(std::lround(height))));
}

void FrmViewer::render(QSize target) {
    if (!picture_) {
        return;
    }
    rendered_ = picture_->render(target);
    picDest_->clear();
    picDest_->setGeometry(picArea_->contentsRect().left(), picArea_->contentsRect().top(),
                          target.width(), target.height());
    picDest_->setPixmap(QPixmap::fromImage(rendered_));
}

void FrmViewer::setScrollBars() {
    const QRect inner = picArea_->contentsRect();
    const bool shown = picture_ && !shownPath_.isEmpty();
    const int overWidth = shown ? rendered_.width() - inner.width() : 0;
    const int overHeight = shown ? rendered_.height() - inner.height() : 0;
    auto set = [](QScrollBar* bar, int over) {
        bar->setVisible(over > 0);
        bar->setEnabled(over > 0);
        bar->setMaximum(std::max(0, over));
        if (over <= 0) {
            bar->setValue(0);
        }
    };
    set(hslPicDest_, overWidth);
    set(vslPicDest_, overHeight);
}

void FrmViewer::scrollPicture() {
    const QRect inner = picArea_->contentsRect();
    picDest_->move(inner.left() - hslPicDest_->value(), inner.top() - vslPicDest_->value());
}

void FrmViewer::fitToWindow() {
    if (picture_ && !shownPath_.isEmpty()) {
        fitted_ = true;
        render(fittedSize());
        setScrollBars();
    }
}

void FrmViewer::restoreOriginalSize() {
    if (picture_ && !shownPath_.isEmpty()) {
        fitted_ = false;
        render(picture_->originalSize());
        setScrollBars();
        scrollPicture();
    }
}

int FrmViewer::shownPosition() const {
    if (browseMode_ && position_ >= 1 && position_ <= listing_.count() &&
        listing_.names[static_cast<std::size_t>(position_ - 1)] == shownName_) {
        return position_;
    }
    return listing_.find(shownName_);
}

// ---- navigation ---------------------------------------------------------------------

void FrmViewer::previousPicture() {
    if (listing_.count() == 0) {
        say(QStringLiteral("Currently no pictures allocated to the selected syndrome"));
        return;
    }
    if (position_ == 1) {
        say(QStringLiteral("This is the first picture for this syndrome"));
        showPosition(1);
        return;
    }
    showPosition(position_ - 1);
}

void FrmViewer::nextPicture() {
    if (listing_.count() == 0) {
        say(QStringLiteral("Currently no pictures allocated to the selected syndrome"));
        return;
    }
    if (position_ == listing_.count()) {
        say(QStringLiteral("This is the last picture for this syndrome"));
        showPosition(position_);
        return;
    }
    showPosition(position_ + 1);
}

void FrmViewer::openFile() {
    browseMode_ = false;
    const std::optional<QString> chosen =
        context().dialogs.openFile(this, QStringLiteral("Open"), openFilter(), dialogFolder_);
    QString whyNot;
    const bool shown = chosen && !chosen->isEmpty() && loadFile(chosen->toStdString(), &whyNot);
    if (!shown && !whyNot.isEmpty()) {
        context().dialogs.message(
            this, QStringLiteral("The file %1 cannot be shown: %2.").arg(*chosen, whyNot),
            QStringLiteral("Picture Viewer"), MessageButtons::Ok, MessageIcon::Exclamation);
    }
    if (!shown) {
        if (listing_.count() >= 2) {
            showPosition(position_ < 1 || position_ > listing_.count() ? 1 : position_);
        } else {
            clearPicture();
            counterLabel_->setText(QStringLiteral("No picture Loaded"));
            updateCounterVisibility();
        }
        return;
    }
    shownPath_ = *chosen;
    dialogFolder_ = QFileInfo(*chosen).absolutePath();
    addButton_->setEnabled(true);
    setLegendBox(QString(), false);
    legendButton_->setEnabled(false);
    setWindowTitle(QStringLiteral("Picture Viewer: [") + *chosen + QStringLiteral("]"));
    const QString fileName = chosen->section(QLatin1Char('/'), -1);
    shownName_ = exactWindows1252(fileName.toStdString()).value_or(kbText(fileName));
    if (const int at = listing_.find(shownName_); at != 0) {
        setWindowTitle(
            displayText(syndromePictureCaption(context().editing.currentSyndromeName, shownName_)));
        setLegendBox(legendForDisplay(listing_.legends.at(static_cast<std::size_t>(at - 1))), true);
        showCounter();
    } else {
        counterLabel_->setText(QStringLiteral("This picture is not in the current syndrome list"));
    }
    updateCounterVisibility();
}

// ---- adding, renaming, deleting -----------------------------------------------------

void FrmViewer::addPicture() {
    const int k = syndromeIndex();
    const int end =
        k == 0 ? kMaxPictureEnd : context().store.kb().syndrome(k).effectivePictureEnd();
    if (end >= kMaxPictureEnd) {
        say(QStringLiteral("Maximum no of pictures/syndrome is 50. Please delete some pictures if "
                           "you want to add another picture"));
        return;
    }
    if (shownPath_.isEmpty()) {
        say(QStringLiteral("Load Picture First"));
        return;
    }
    const QString shown = displayText(shownName_);
    const std::optional<QString> answer = context().dialogs.input(
        this,
        QStringLiteral("Copy: ") + shown + cr() +
            QStringLiteral("To the VELM pictures directory: ") + cr() + cr() +
            QStringLiteral("Enter new file name, minimum 4 characters") + cr() +
            QStringLiteral("Press Enter to keep the old file name") + cr(),
        QStringLiteral("VELM - Copy file to VELM picture directory"), shown);
    if (!answer || answer->size() < 4) {
        return;
    }
    const PicturesDirectory dir = picturesDir();
    const PictureAddOutcome outcome =
        addSyndromePicture(context().store, k, dir, shownFile_, shownName_, answer->toStdString(),
                           context().pictureKey);
    say(QString::fromStdString(outcome.message));
    if (!outcome.added) {
        return;
    }
    const std::string newName = outcome.name;
    setPictureEnd(outcome.pictureEnd);
    allocateFiles();
    browseMode_ = true;
    context().editing.syndromeDataModified = true;

    position_ = listing_.count();
    // The picture on display is now the syndrome's copy, so its legend can be saved.
    shownName_ = newName;
    if (const PictureFileLookup found = dir.lookup(newName);
        found.status == PictureFileStatus::Present) {
        shownFile_ = found.file;
        shownPath_ = QString::fromStdString(found.file.string());
    }
    setLegendBox(QString(), true);
    legendBox_->setFocus();
    say(QStringLiteral("Please add legend to the picture you have") + cr() +
        QStringLiteral(" just added in the text box opposite under 'Legend to Licture'"));
    setWindowTitle(QStringLiteral("Picture Viewer: ") + syndromeName() +
                   QStringLiteral(" - File: [") + displayText(newName) + QStringLiteral("]"));
    showCounter();
    updateCounterVisibility();
}

void FrmViewer::renamePicture() {
    if (shownPath_.isEmpty()) {
        say(QStringLiteral("Load Image"));
        return;
    }
    const int at = shownPosition();
    if (at == 0) {
        // Only a picture of the syndrome's list is renamed (in file mode as well).
        say(QStringLiteral("This picture file is not in this syndrome pictures list"));
        return;
    }
    const QString shown = displayText(shownName_);
    const std::optional<QString> answer = context().dialogs.input(
        this,
        QStringLiteral("Old file name: ") + shown + cr() + cr() +
            QStringLiteral("Enter new file name, minimum 4 characters") + cr(),
        QString::fromLatin1(kVelmTitle), shown);
    if (!answer || answer->size() < 4) {
        return;
    }
    const std::optional<std::string> newName = safePictureNameFromUtf8(answer->toStdString());
    if (!newName || !isStorablePictureEntry(*newName)) {
        say(QString::fromStdString(unsafeNameRefusal(answer->toStdString())));
        return;
    }
    const int k = syndromeIndex();
    const KnowledgeBase& kb = context().store.kb();
    if (const int other = otherSyndromeShowing(kb, k, shownName_); other != 0) {
        say(displayText(sharedPictureRefusal(shownName_, kb.syndrome(other).name)),
            QString::fromLatin1(kVelmTitle));
        return;
    }
    const PicturesDirectory dir = picturesDir();
    const PictureRenameOutcome outcome =
        renameSyndromePicture(context().store, k, dir, shownName_, *newName, [this] {
            context().editing.syndromeDataModified = true;
            return saveDatabase_ && saveDatabase_(this);
        });
    say(displayText(outcome.message));
    if (!outcome.renamed) {
        allocateFiles();
        return;
    }
    allocateFiles();
    shownName_ = *newName;
    if (const PictureFileLookup found = dir.lookup(*newName);
        found.status == PictureFileStatus::Present) {
        shownFile_ = found.file;
        shownPath_ = QString::fromStdString(found.file.string());
    }
    setWindowTitle(
        displayText(syndromePictureCaption(context().editing.currentSyndromeName, shownName_)));
}

void FrmViewer::deletePicture() {
    if (shownPath_.isEmpty()) {
        return;
    }
    const int at = shownPosition();
    if (at == 0) {
        say(QStringLiteral("This picture file is not in this syndrome pictures list"));
        return;
    }
    const QString name = displayText(shownName_);
    if (context().dialogs.message(
            this,
            QStringLiteral("Are you sure you want to delete picture: ") + QStringLiteral("[ ") +
                name + QStringLiteral(" ]") + cr() + QStringLiteral("from ") + syndromeName() +
                QStringLiteral(" Syndrome pictures?") + cr() + cr(),
            QString::fromLatin1(kVelmTitle), MessageButtons::YesNoCancel) != MessageAnswer::Yes) {
        return;
    }
    const int k = syndromeIndex();
    const std::string fileName = shownName_;
    setPictureEnd(removePictureEntry(context().store, k, at));
    context().editing.syndromeDataModified = true;
    if (context().dialogs.message(
            this,
            QStringLiteral("Delete picture: [") + name + QStringLiteral(" ]") + cr() +
                QStringLiteral("From the VELM pictures directory?") + cr() +
                QStringLiteral("Note: only delete pictures if not used by other syndromes"),
            QString::fromLatin1(kVelmTitle), MessageButtons::YesNo) == MessageAnswer::Yes) {
        picturesDir().remove(fileName);
    }
    closeView();
    allocateFiles();
    if (listing_.count() >= 2) {
        showPosition(std::max(1, at - 1));
    } else if (listing_.count() == 1) {
        showPosition(1);
    } else {
        browseMode_ = false;
        openFile();
    }
}

void FrmViewer::closeView() {
    clearPicture();
    setLegendBox(QString(), legendBox_->isEnabled());
    setWindowTitle(QStringLiteral("Picture Viewer: ") + syndromeName());
    position_ = 0;
    counterLabel_->setText(QStringLiteral("Picture viewer closed"));
    addButton_->setEnabled(false);
    updateCounterVisibility();
}

void FrmViewer::exitViewer() {
    closeView();
    accept();
}

void FrmViewer::showHelp() {
    context().dialogs.message(this, helpText(), QString::fromLatin1(kExpertSystemTitle),
                              MessageButtons::Ok, MessageIcon::Information);
}

// ---- legend -------------------------------------------------------------------------

void FrmViewer::setLegendBox(const QString& text, bool enabled) {
    legendBox_->setEnabled(enabled);
    if (legendBox_->toPlainText() != text) {
        legendBox_->setPlainText(text);
    }
    legendEdited();
}

void FrmViewer::resetLegendButton() {
    legendButton_->setText(kLegendCaption);
    legendButton_->setEnabled(false);
}

void FrmViewer::legendEdited() {
    if (listing_.count() == 0) {
        return;
    }
    const int at = shownPosition();
    const std::string stored =
        at == 0 ? std::string() : listing_.legends.at(static_cast<std::size_t>(at - 1));
    const QString box = legendBox_->toPlainText();
    if (!box.isEmpty() && legendFromBox(box) != stored) {
        legendButton_->setText(kSaveLegendCaption);
        legendButton_->setEnabled(true);
    } else {
        resetLegendButton();
    }
}

void FrmViewer::saveLegend() {
    if (listing_.count() == 0) {
        return;
    }
    const int at = shownPosition();
    if (at == 0) {
        say(QStringLiteral("This picture is not in the current syndrome list, add picture first."));
        legendBox_->clear();
    } else {
        const std::string entry =
            pictureEntryText(shownName_, legendFromBox(legendBox_->toPlainText()));
        replacePictureEntry(context().store, syndromeIndex(), at, entry);
        say(QStringLiteral("Legend recorded for this picture"));
        context().editing.syndromeDataModified = true;
    }
    resetLegendButton();
    allocateFiles();
}

void FrmViewer::flashLegendButton() {
    flashRed_ = !flashRed_;
    QPalette palette = legendButton_->palette();
    const QColor colour = flashRed_ ? QColor(255, 0, 0) : QColor(Qt::black);
    palette.setColor(QPalette::Active, QPalette::ButtonText, colour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    legendButton_->setPalette(palette);
}

} // namespace velm
