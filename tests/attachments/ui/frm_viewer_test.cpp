// frmViewer: decoding every picture format from memory, browsing a syndrome's
// pictures, the presence check, opening, adding, renaming and deleting pictures,
// legends, and the texts, geometry and flashing of the screen.

#include "app/app_context.h"
#include "attachments/picture_cipher.h"
#include "attachments/picture_fixtures.h"
#include "attachments/ui/frm_viewer.h"
#include "attachments/ui/picture_decoder.h"
#include "attachments/ui/picture_screens.h"
#include "editing/ui/editing_dialogs.h"
#include "kb/database_loader.h"
#include "qtest_group.h"
#include "screen_controls.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace velm {
namespace {

namespace fs = std::filesystem;

// The picture key, used both to seal fixture files and as context.pictureKey, so the screen can
// decipher what the fixtures write.
const std::string kKey = "0123456789ABCDEFG";
// Set as context.databaseKey; savedEntries uses the same key to read expert.txt back.
const std::string kDatabaseKey = "abcdefghijklmnopqrstuvwxyz012345";

// A solid-colour picture of the given size, encoded in memory. JPEG is written at quality 95 and
// other formats at Qt's default (-1). A format Qt cannot write aborts the run instead of yielding
// an empty fixture.
QByteArray encoded(const char* format, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, format == QByteArray("jpeg") ? 95 : -1)) {
        qFatal("cannot write a %s fixture", format);
    }
    return bytes;
}

std::string bytesOf(const QByteArray& bytes) {
    return bytes.toStdString();
}

// std::ofstream truncates by default, so the file holds exactly these bytes afterwards.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loose thresholds accept red that scaling or JPEG compression has shifted slightly.
bool isReddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A program directory with a Pictures directory, and a knowledge base whose first
// syndrome "Alport" lists `entries` (the second, "Usher", lists `usherEntries`).
struct ViewerFixture {
    // Alport is syndrome 1 and Usher syndrome 2. Each picture column is the syndrome's name, its
    // entries and "END", and pictureEnd is that column's size. Zero entries give an end of 2, one
    // entry 3, and 48 entries the maximum of 50.
    explicit ViewerFixture(std::vector<std::string> entries,
                           std::vector<std::string> usherEntries = {}, bool withDirectory = true)
        : context(dialogs, ProgramDir(dir.path().toStdString())) {
        // Without the directory, missingDirectoryRemovesNothing checks that no entry is dropped.
        if (withDirectory) {
            fs::create_directory(pictures());
        }
        KnowledgeBase kb;
        kb.syndromes.push_back(Syndrome{});
        kb.syndromes.back().name = "Alport";
        kb.syndromes.push_back(Syndrome{});
        kb.syndromes.back().name = "Usher";
        auto fill = [](Syndrome& s, const std::vector<std::string>& list) {
            s.pictureColumn = {s.name};
            s.pictureColumn.insert(s.pictureColumn.end(), list.begin(), list.end());
            s.pictureColumn.push_back("END");
            s.pictureEnd = static_cast<std::int16_t>(s.pictureColumn.size());
        };
        fill(kb.syndromes[0], entries);
        fill(kb.syndromes[1], usherEntries);
        // Each syndrome gets a minimal reference column, its name and "END", with end index 2.
        for (Syndrome& s : kb.syndromes) {
            s.weightTotal = 101;
            s.referenceColumn = {s.name, "END"};
            s.referenceEnd = 2;
        }
        // The dictionary holds only the closing entry.
        kb.dictionary = {Finding{kClosingEntryCode, "END"}};
        context.store.replace(kb);
        context.databaseStatus = LoadStatus::Loaded;
        context.databaseKey = kDatabaseKey;
        context.identity = {"curator", "pc1"};
        context.pictureKey = kKey;
        // The editing state is what the findings editor leaves before opening the viewer: syndrome
        // index 1 (Alport), its picture end, and picturesPresent true only when entries were
        // given.
        context.editing.currentSyndromeIndex = 1;
        context.editing.currentSyndromeName = "Alport";
        context.editing.currentPictureEnd = kb.syndromes[0].pictureEnd;
        context.editing.picturesPresent = !entries.empty();
    }

    fs::path root() const { return dir.path().toStdString(); }
    fs::path pictures() const { return root() / "Pictures"; }
    // A sealed BMP of the given colour in the pictures directory.
    void addSealed(const std::string& name, QColor colour = Qt::red, QSize size = {40, 20}) {
        writeBytes(pictures() / name,
                   encryptpic(bytesOf(encoded("bmp", size, colour)), kKey)->bytes);
    }
    // The entries as the in-memory store holds them now, including removals and renames not yet
    // written to disk.
    std::vector<std::string> entries() const {
        return context.store.kb().syndrome(1).pictureEntries();
    }

    // Shows the screen and lets its entry run.
    FrmViewer& open() {
        // A second call replaces and destroys the previous screen. The saver is passed in here, so
        // it must be changed before open() to take effect.
        screen = std::make_unique<FrmViewer>(context, nullptr, saver);
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const DialogRecord& r : dialogs.messages()) {
            texts << r.text;
        }
        return texts;
    }
    void click(const char* name) {
        QTest::mouseClick(control<QPushButton>(screen.get(), name), Qt::LeftButton);
    }
    QString label(const char* name) const { return control<QLabel>(screen.get(), name)->text(); }

    // The entries of Alport as expert.txt holds them now.
    std::vector<std::string> savedEntries() const {
        // The entries read back from expert.txt on disk. "(not saved)" stands for a file that did
        // not load, so comparisons then fail with a readable value.
        const LoadOutcome saved = loadDatabaseFile(root() / "expert.txt", kDatabaseKey);
        return saved.ok() ? saved.kb.syndrome(1).pictureEntries()
                          : std::vector<std::string>{"(not saved)"};
    }

    // Declared in this order so the temporary directory and the scripted dialogs exist before
    // context is built from them.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
    // The program's saver, as the findings editor hands it in.
    std::function<bool(QWidget*)> saver = [this](QWidget* parent) {
        return saveEditsFromScreen(context, parent).saved;
    };
    std::unique_ptr<FrmViewer> screen;
};

const QString kMissingA = QStringLiteral(
    "The picture file: [ A.bmp ] is not present in the VELM pictures directory. It will be "
    "removed from this syndrome pictures list. You have to add this picture to the syndrome "
    "again, so it can be copied to the VELM picture directory.\r");

} // namespace

class FrmViewerTest : public QObject {
    Q_OBJECT
  private slots:
    void decodesEveryFormatFromMemory_data();
    void decodesEveryFormatFromMemory();
    void refusesWhatIsNoPicture();
    void textsTooltipsAndFilter();
    void browsesTheSyndromesPictures();
    void presenceCheckDropsMissingFiles();
    void missingDirectoryRemovesNothing();
    void withoutPicturesOpensOnTheFileDialog();
    void addCopiesSealsAndTakesALegend();
    void addRefusals();
    void addOfAFileAlreadyInTheDirectory();
    void secondAddOfASealedFileCopiesItAsItIs();
    void renames();
    void aRenameThatCannotBeSavedIsTakenBack();
    void renameRefusals();
    void deleteTheOnlyPictureOpensTheFileDialog();
    void deleteUsesThePositionBeingBrowsed();
    void closeAndRestoreOriginalSize();
    void showsALargePictureFittedWithItsOwnPixels_data();
    void showsALargePictureFittedWithItsOwnPixels();
    void resizeKeepsThePictureAndTheTypedLegend();
    void legendButtonFlashes();
    void fitsTheScreenAt1024By768();
    void opensModallyFromTheEditingState();
};

void FrmViewerTest::decodesEveryFormatFromMemory_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    // Patching the header's type field (existing comment) turns the ICO into a cursor of the same
    // 32×16 pixels.
    QByteArray cur = encoded("ico", {32, 16}, Qt::red);
    cur[2] = 2; // a cursor: type 2 instead of 1
    QTest::newRow("bmp") << encoded("bmp", {40, 20}, Qt::red) << QSize(40, 20);
    QTest::newRow("jpeg") << encoded("jpeg", {40, 20}, Qt::red) << QSize(40, 20);
    // The GIF, WMF and EMF fixtures come from picture_fixtures; the rows give their expected
    // original sizes.
    QTest::newRow("gif") << QByteArray::fromStdString(test::redPixelGif()) << QSize(1, 1);
    QTest::newRow("ico") << encoded("ico", {32, 16}, Qt::red) << QSize(32, 16);
    QTest::newRow("cur") << cur << QSize(32, 16);
    QTest::newRow("wmf") << QByteArray::fromStdString(test::redRectangleWmf()) << QSize(100, 50);
    QTest::newRow("emf") << QByteArray::fromStdString(test::redRectangleEmf()) << QSize(100, 50);
}

void FrmViewerTest::decodesEveryFormatFromMemory() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    // decode works from bytes in memory and reports the picture's original size, separately from
    // any size it is rendered at.
    const std::optional<DecodedPicture> picture = DecodedPicture::decode(bytes);
    QVERIFY(picture);
    QCOMPARE(picture->originalSize(), size);
    // Rendering at 60×30 must give exactly that size, with the centre pixel still red.
    const QImage image = picture->render(QSize(60, 30));
    QCOMPARE(image.size(), QSize(60, 30));
    QVERIFY2(isReddish(image.pixel(30, 15)), qPrintable(QString::number(image.pixel(30, 15), 16)));

    // Sealed, it shows the same once deciphered, read from the file's bytes as they are.
    const auto sealed = encryptpic(bytes.toStdString(), kKey);
    const auto opened = dycrypt(sealed->bytes, kKey);
    const auto again = DecodedPicture::decode(QByteArray::fromStdString(opened->bytes));
    QVERIFY(again);
    QCOMPARE(again->originalSize(), size);
    // decodeFile deciphers sealed bytes itself and takes a callback from the original size to a
    // requested size; here it doubles it. Rendering at twice the size keeps a red centre.
    const auto fromFile = DecodedPicture::decodeFile(sealed->bytes, kKey,
                                                     [](QSize original) { return original * 2; });
    QVERIFY(fromFile);
    QCOMPARE(fromFile->originalSize(), size);
    const QImage first = fromFile->render(size * 2);
    QCOMPARE(first.size(), size * 2);
    QVERIFY(isReddish(first.pixel(first.width() / 2, first.height() / 2)));
    // An empty key does not open the sealed bytes.
    QVERIFY(!DecodedPicture::decodeFile(sealed->bytes, ""));
}

void FrmViewerTest::refusesWhatIsNoPicture() {
    QVERIFY(!DecodedPicture::decode(QByteArray("plain text, no picture")));
    QVERIFY(!DecodedPicture::decode(QByteArray()));
    // A sealed file shown without deciphering is no picture either.
    const std::string sealed = encryptpic(bytesOf(encoded("bmp", {40, 20}, Qt::red)), kKey)->bytes;
    QVERIFY(!DecodedPicture::decode(QByteArray::fromStdString(sealed)));
    // Metafiles cut short.
    QVERIFY(
        !DecodedPicture::decode(QByteArray::fromStdString(test::redRectangleEmf().substr(0, 100))));
    QVERIFY(
        !DecodedPicture::decode(QByteArray::fromStdString(test::redRectangleWmf().substr(0, 30))));
}

void FrmViewerTest::textsTooltipsAndFilter() {
    ViewerFixture f({});
    // With no entries the viewer opens on the file dialog, and nullopt cancels it.
    f.dialogs.queueFile(std::nullopt);
    FrmViewer& screen = f.open();
    QCOMPARE(screen.objectName(), QStringLiteral("frmViewer"));
    struct Tip {
        const char* name;
        const char* tip;
    };
    for (const Tip& t :
         {Tip{"SSCommand4", "Go to the previous picture"},
          Tip{"SSCommand3", "Go to the next picture"}, Tip{"cmdOpen", "Open/Add Picture"},
          Tip{"cmdSave", "Maximum 50 Images/Syndrome"},
          Tip{"cmdShrinkToFit", "Shrink Image To Fit Window"},
          Tip{"cmdRestore", "Restore Original Image Size"}}) {
        QCOMPARE(control<QPushButton>(&screen, t.name)->toolTip(), QString::fromLatin1(t.tip));
    }
    struct Caption {
        const char* name;
        const char* caption;
    };
    for (const Caption& c :
         {Caption{"cmdSave", "&Add Picture to Syndrome"}, Caption{"Command4", "&Rename Picture"},
          Caption{"Command3", "&Delete Picture from Syndrome"}, Caption{"Command1", "&Close"},
          Caption{"Command2", "E&xit"}, Caption{"Command5", "&Help"},
          Caption{"SSCommand1", "Legend to Picture"}}) {
        QCOMPARE(control<QPushButton>(&screen, c.name)->text(), QString::fromLatin1(c.caption));
    }
    for (const char* name : {"picArea", "picDest", "imgSize", "hslPicDest", "vslPicDest", "Text1",
                             "Label1", "lblStatus"}) {
        control(&screen, name);
    }
    QVERIFY(screen.findChild<QTimer*>(QStringLiteral("Timer1")));
    // Both scroll bars move by 100, a step on one and a page on the other as checked here.
    QCOMPARE(control<QScrollBar>(&screen, "hslPicDest")->singleStep(), 100);
    QCOMPARE(control<QScrollBar>(&screen, "vslPicDest")->pageStep(), 100);

    // The first record is the file dialog opened on entry, because Alport has no pictures.
    const DialogRecord& dialog = f.dialogs.records().front();
    QCOMPARE(dialog.kind, DialogRecord::Kind::OpenFile);
    // The usual entries as they always were, then one for the other formats read.
    QCOMPARE(
        dialog.filter,
        QStringLiteral("All Picture Files (*.bmp *.jpg *.jpeg *.gif *.wmf *.emf *.ico *.cur);;"
                       "Bitmaps (*.bmp *.dib);;GIF Images (*.gif);;JPEG Images (*.jpg *.jpeg);;"
                       "Metal Files (*.wmf *.emf);;Icons (*.ico *.cur);;All Files (*);;"
                       "Other Pictures (*.png *.pbm *.pgm *.ppm *.xbm *.xpm)"));

    f.click("Command5");
    const DialogRecord help = f.dialogs.messages().back();
    QCOMPARE(help.title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(help.icon, MessageIcon::Information);
    // The help text is compared verbatim, including the doubled "the" and spaces and every \r.
    QCOMPARE(
        help.text,
        QStringLiteral(
            "In this screen you can view the selected syndrome pictures. The number of pictures "
            "for the current syndrome is as indicated. Browse to add pictures "
            "to the current syndrome. You can also delete or rename pictures  "
            "in the current syndrome. The maximum number of pictures you add per syndrome is 50. "
            "Click the arrows to navigate the current syndrome pictures. \r\r"
            "You can add/edit legend to the displayed picture as needed.\r"
            "Important: Please note when you add/edit legend, the label above the "
            "the legend box turns flashes and indicates 'Click this box to save legend'. Once "
            "finished editing "
            "the legend, you must do that otherwise the legend changes will be lost.\r\r"
            "The program will copy the selected pictures in a directory called "
            "'Pictures' under the default VELM directory. If you install VELM on another "
            "computer it is important to also copy the pictures directory & its contents "
            "to the new computer.\r\r"
            "Press F1 for additional help.\r\r"));
}

void FrmViewerTest::browsesTheSyndromesPictures() {
    // Entries have the form name*legend, and a bare name has no legend.
    ViewerFixture f({"one.bmp*First legend", "two.bmp", "three.bmp*Third"});
    f.addSealed("one.bmp", Qt::red, {200, 100});
    // The file is stored as TWO.BMP while its entry says two.bmp: the letter case differs but it
    // still shows.
    f.addSealed("TWO.BMP", Qt::green);
    // A plain picture placed in the directory by hand shows too.
    writeBytes(f.pictures() / "three.bmp", bytesOf(encoded("bmp", {30, 30}, Qt::blue)));
    FrmViewer& screen = f.open();

    // Entries present and found, so the viewer opens browsing at position 1, which counts from 1.
    QVERIFY(screen.browseMode());
    QCOMPARE(screen.position(), 1);
    QCOMPARE(f.label("Label1"), QStringLiteral(" No of pictures in this syndrome  1/ 3"));
    QVERIFY(control(&screen, "Label1")->isVisible());
    // The status line gives the original size, not the fitted one.
    QCOMPARE(f.label("lblStatus"), QStringLiteral("Width:200    Height:100"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport [one.bmp]"));
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(),
             QStringLiteral("First legend"));
    QVERIFY(control(&screen, "Text1")->isEnabled());
    // Fitted: as wide as the area, height in proportion.
    const QRect area = control<QFrame>(&screen, "picArea")->contentsRect();
    // 200×100 is 2:1, so it fills the area's width and its height is half that width, rounded.
    QCOMPARE(screen.renderedPicture().width(), area.width());
    QCOMPARE(screen.renderedPicture().height(), qRound(area.width() / 2.0));
    QVERIFY(isReddish(screen.renderedPicture().pixel(10, 10)));

    // Previous at the first picture shows a message and stays on position 1.
    f.click("SSCommand4");
    QCOMPARE(f.messageTexts().back(),
             QStringLiteral("This is the first picture for this syndrome"));
    QCOMPARE(screen.position(), 1);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport [one.bmp]"));

    f.click("SSCommand3");
    QCOMPARE(screen.position(), 2);
    QCOMPARE(qGreen(screen.renderedPicture().pixel(5, 5)), 255);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport [two.bmp]"));
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(), QString());
    f.click("SSCommand3");
    // The third picture is the unsealed blue BMP, which shows as well.
    QCOMPARE(qBlue(screen.renderedPicture().pixel(5, 5)), 255);
    // A square picture in a wide area: as high as the area.
    QCOMPARE(screen.renderedPicture().height(), area.height());
    const int before = static_cast<int>(f.dialogs.messages().size());
    f.click("SSCommand3");
    // Next at the last picture adds exactly one message and stays on position 3.
    QCOMPARE(static_cast<int>(f.dialogs.messages().size()), before + 1);
    QCOMPARE(f.messageTexts().back(), QStringLiteral("This is the last picture for this syndrome"));
    QCOMPARE(screen.position(), 3);
    QCOMPARE(f.label("Label1"), QStringLiteral(" No of pictures in this syndrome  3/ 3"));
    // Browsing alone leaves the store with no unsaved changes.
    QVERIFY(!f.context.store.hasUnsavedChanges());
}

void FrmViewerTest::presenceCheckDropsMissingFiles() {
    ViewerFixture f({"A.bmp*a", "B.bmp", "C.bmp*kept"});
    // Only C is present, as c.BMP: entries match files in any case. A and B are missing.
    f.addSealed("c.BMP");
    FrmViewer& screen = f.open();
    // One message for each missing file, in the order of the entries.
    QCOMPARE(f.messageTexts(),
             QStringList({kMissingA, QString(kMissingA).replace(QStringLiteral("A.bmp"),
                                                                QStringLiteral("B.bmp"))}));
    QCOMPARE(f.entries(), std::vector<std::string>{"C.bmp*kept"});
    // With one entry left the end index is 3 (name, one entry, END), and the syndrome is marked
    // modified.
    QCOMPARE(f.context.editing.currentPictureEnd, 3);
    QVERIFY(f.context.editing.syndromeDataModified);
    QCOMPARE(screen.position(), 1);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport [C.bmp]"));
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(), QStringLiteral("kept"));

    // None left: the message, then the file dialog.
    ViewerFixture none({"gone.bmp"});
    none.dialogs.queueFile(std::nullopt);
    FrmViewer& empty = none.open();
    QCOMPARE(
        none.messageTexts().back(),
        QStringLiteral(
            "No more pictures left in the current syndrome list, please browse to add pictures."));
    QCOMPARE(none.dialogs.records().back().kind, DialogRecord::Kind::OpenFile);
    QVERIFY(!empty.browseMode());
    // Label1's text is set but the label is hidden outside browse mode.
    QCOMPARE(none.label("Label1"), QStringLiteral("No picture Loaded"));
    QVERIFY(!control(&empty, "Label1")->isVisible());
    QVERIFY(none.entries().empty());
}

void FrmViewerTest::missingDirectoryRemovesNothing() {
    // Without a Pictures directory no presence check runs, so neither entry is removed and no
    // message is shown.
    ViewerFixture f({"A.bmp", "../x.bmp*escape"}, {}, false);
    // A file is placed where "../x.bmp" would resolve from the Pictures directory.
    writeBytes(f.root() / "x.bmp", bytesOf(encoded("bmp", {10, 10}, Qt::red)));
    FrmViewer& screen = f.open();
    QVERIFY(f.dialogs.messages().empty());
    QCOMPARE(f.entries(), (std::vector<std::string>{"A.bmp", "../x.bmp*escape"}));
    QVERIFY(!f.context.store.hasUnsavedChanges());
    QVERIFY(!control(&screen, "picArea")->isVisible());
    // The unsafe name is never opened, though a file lies there.
    f.click("SSCommand3");
    QCOMPARE(screen.position(), 2);
    QVERIFY(!control(&screen, "picArea")->isVisible());
    QCOMPARE(f.label("lblStatus"), QString());
}

void FrmViewerTest::withoutPicturesOpensOnTheFileDialog() {
    ViewerFixture f({});
    const fs::path eye = f.root() / "eye.jpg";
    writeBytes(eye, bytesOf(encoded("jpeg", {64, 32}, Qt::red)));
    // The queued path answers the file dialog shown on entry, so the viewer opens in file mode on
    // eye.jpg.
    f.dialogs.queueFile(QString::fromStdString(eye.string()));
    FrmViewer& screen = f.open();
    QCOMPARE(f.dialogs.records().front().kind, DialogRecord::Kind::OpenFile);
    QVERIFY(!screen.browseMode());
    // In file mode the title holds the full path, the legend box is disabled, and Label1 says the
    // picture is not in the list.
    QCOMPARE(screen.windowTitle(),
             QStringLiteral("Picture Viewer: [") + QString::fromStdString(eye.string()) + "]");
    QCOMPARE(f.label("lblStatus"), QStringLiteral("Width:64    Height:32"));
    QVERIFY(control(&screen, "cmdSave")->isEnabled());
    QVERIFY(!control(&screen, "Text1")->isEnabled());
    QCOMPARE(f.label("Label1"), QStringLiteral("This picture is not in the current syndrome list"));

    // Previous and next say there is nothing to browse.
    f.click("SSCommand3");
    QCOMPARE(f.messageTexts().back(),
             QStringLiteral("Currently no pictures allocated to the selected syndrome"));
    // A file that cannot be shown, with fewer than two pictures: nothing on display.
    writeBytes(f.root() / "bad.jpg", "not a picture at all");
    f.dialogs.queueFile(QString::fromStdString((f.root() / "bad.jpg").string()));
    f.click("cmdOpen");
    // One sentence names the file and why it is not shown.
    QCOMPARE(f.messageTexts().back(),
             QStringLiteral("The file %1 cannot be shown: it is not a picture the viewer can "
                            "read.")
                 .arg(QString::fromStdString((f.root() / "bad.jpg").string())));
    // The unreadable file is reported with an exclamation icon and leaves nothing loaded.
    QCOMPARE(f.dialogs.messages().back().icon, MessageIcon::Exclamation);
    QCOMPARE(f.label("Label1"), QStringLiteral("No picture Loaded"));
    // A folder, a missing file and an empty file are named for what they are.
    std::filesystem::create_directory(f.root() / "folder.jpg");
    writeBytes(f.root() / "empty.jpg", "");
    // A folder, a missing path and an empty file each get their own reason in the same
    // one-sentence form.
    for (const auto& [name, why] :
         {std::pair{"folder.jpg", "it is a folder, not a file"},
          std::pair{"missing.jpg", "it does not exist"}, std::pair{"empty.jpg", "it is empty"}}) {
        const QString path = QString::fromStdString((f.root() / name).string());
        f.dialogs.queueFile(path);
        f.click("cmdOpen");
        QCOMPARE(f.messageTexts().back(),
                 QStringLiteral("The file %1 cannot be shown: %2.").arg(path, QLatin1String(why)));
    }
    QVERIFY(!control(&screen, "picArea")->isVisible());
    // Adding with nothing loaded is refused.
    f.click("cmdSave");
    QCOMPARE(f.messageTexts().back(), QStringLiteral("Load Picture First"));
    // Every queued answer was consumed, so no dialog was skipped.
    QVERIFY(f.dialogs.allAnswersUsed());
}

void FrmViewerTest::addCopiesSealsAndTakesALegend() {
    ViewerFixture f({});
    const fs::path eye = f.root() / "eye.bmp";
    const std::string source = bytesOf(encoded("bmp", {64, 32}, Qt::red));
    writeBytes(eye, source);
    f.dialogs.queueFile(QString::fromStdString(eye.string()));
    FrmViewer& screen = f.open();

    // The answer to the copy dialog. Its default is the source's own name, and its minimum of 4
    // characters is stated in the prompt.
    f.dialogs.queueInput(QStringLiteral("fundus.png"));
    f.click("cmdSave");
    const DialogRecord input = f.dialogs.inputs().back();
    QCOMPARE(input.title, QStringLiteral("VELM - Copy file to VELM picture directory"));
    QCOMPARE(input.defaultText, QStringLiteral("eye.bmp"));
    QCOMPARE(input.text,
             QStringLiteral("Copy: eye.bmp\rTo the VELM pictures directory: \r\rEnter new file "
                            "name, minimum 4 characters\rPress Enter to keep the old file name\r"));
    const QStringList messages = f.messageTexts();
    QCOMPARE(messages.at(messages.size() - 2),
             QStringLiteral("File copied to the VELM pictures directory\rand added to this "
                            "syndrome pictures list."));
    QCOMPARE(messages.back(),
             QStringLiteral("Please add legend to the picture you have\r just added in the text "
                            "box opposite under 'Legend to Licture'"));
    // fundus.png for eye.bmp is copied as fundus.bmp, sealed.
    const std::string copy = readBytes(f.pictures() / "fundus.bmp");
    // The sealed copy is 3 bytes longer than its source, and dycrypt gives back the source
    // exactly.
    QCOMPARE(copy.size(), source.size() + 3);
    QCOMPARE(dycrypt(copy, kKey)->bytes, source);
    QCOMPARE(f.entries(), std::vector<std::string>{"fundus.bmp"});
    // One entry gives end index 3, the syndrome is marked modified, and the viewer switches to
    // browsing the new picture.
    QCOMPARE(f.context.editing.currentPictureEnd, 3);
    QVERIFY(f.context.editing.syndromeDataModified);
    QVERIFY(screen.browseMode());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport - File: [fundus.bmp]"));
    QCOMPARE(f.label("Label1"), QStringLiteral(" No of pictures in this syndrome  1/ 1"));

    auto* legend = control<QPlainTextEdit>(&screen, "Text1");
    auto* legendButton = control<QPushButton>(&screen, "SSCommand1");
    QVERIFY(legend->isEnabled());
    // Typing a legend enables its button and changes its caption to the save prompt.
    legend->setPlainText(QStringLiteral("Disc * \"pale\"\nsecond line"));
    QVERIFY(legendButton->isEnabled());
    QCOMPARE(legendButton->text(), QStringLiteral("Click this button to save legend"));
    f.click("SSCommand1");
    QCOMPARE(f.messageTexts().back(), QStringLiteral("Legend recorded for this picture"));
    // In the stored entry "*" becomes "#", double quotes become single, and "\n" becomes "\r\n".
    // This keeps "*" as the only separator between name and legend.
    QCOMPARE(f.entries(), std::vector<std::string>{"fundus.bmp*Disc # 'pale'\r\nsecond line"});
    QVERIFY(!legendButton->isEnabled());
    QCOMPARE(legendButton->text(), QStringLiteral("Legend to Picture"));
    // An empty legend cannot be saved.
    legend->clear();
    QVERIFY(!legendButton->isEnabled());
}

void FrmViewerTest::addRefusals() {
    // One refusal of an add. pictures is how many entries the syndrome already has, and answer is
    // the reply to the copy dialog, with nullopt meaning Cancel.
    struct Case {
        const char* what;
        int pictures; // already in the syndrome
        std::optional<QString> answer;
        QString message; // empty: no message at all
    };
    const QString notSafe = QStringLiteral(
        "The file name [ ../x.bmp ] cannot be used for a picture: it must not contain / \\ * \" or "
        "control characters, must not be . or .., and must be written in the Windows character "
        "set.");
    for (const Case& c : {
             // At 48 pictures the add is refused before any name is asked for, which is why no
             // input is queued for this case below.
             Case{"48 pictures", 48, std::nullopt,
                  QStringLiteral(
                      "Maximum no of pictures/syndrome is 50. Please delete some pictures if you "
                      "want to add another picture")},
             Case{"short answer", 0, QStringLiteral("abc"), QString()},
             Case{"cancel", 0, std::nullopt, QString()},
             Case{"path in the name", 0, QStringLiteral("../x.bmp"), notSafe},
             Case{
                 "already listed", 1, QStringLiteral("p0.bmp"),
                 QStringLiteral("This picture file alreday exists in this syndrome pictures list")},
         }) {
        std::vector<std::string> entries;
        for (int i = 0; i < c.pictures; ++i) {
            entries.push_back("p" + std::to_string(i) + ".bmp");
        }
        ViewerFixture f(entries);
        for (const std::string& name : entries) {
            f.addSealed(name);
        }
        const fs::path eye = f.root() / "eye.bmp";
        writeBytes(eye, bytesOf(encoded("bmp", {8, 8}, Qt::red)));
        // Forcing picturesPresent off makes the viewer open on the file dialog even when entries
        // exist.
        f.context.editing.picturesPresent = false;
        f.dialogs.queueFile(QString::fromStdString(eye.string()));
        f.open();
        const int messagesBefore = static_cast<int>(f.dialogs.messages().size());
        if (c.pictures < 48) {
            f.dialogs.queueInput(c.answer);
        }
        f.click("cmdSave");
        if (c.message.isEmpty()) {
            // For silent refusals the message count must not grow; otherwise the last message must
            // match exactly.
            QVERIFY2(static_cast<int>(f.dialogs.messages().size()) == messagesBefore, c.what);
        } else {
            QVERIFY2(f.messageTexts().back() == c.message, c.what);
        }
        // Whatever the refusal, the entries are unchanged, no file appears in the root, and every
        // queued answer was used.
        QVERIFY2(f.entries() == entries, c.what);
        QVERIFY2(!fs::exists(f.root() / "x.bmp"), c.what);
        QVERIFY2(f.dialogs.allAnswersUsed(), c.what);
    }

    // With 47 pictures one more is accepted, up to the end index 50.
    std::vector<std::string> entries;
    for (int i = 0; i < 47; ++i) {
        entries.push_back("p" + std::to_string(i) + ".bmp");
    }
    ViewerFixture f(entries);
    f.context.editing.picturesPresent = false;
    const fs::path eye = f.root() / "eye.bmp";
    writeBytes(eye, bytesOf(encoded("bmp", {8, 8}, Qt::red)));
    f.dialogs.queueFile(QString::fromStdString(eye.string()));
    f.open();
    f.dialogs.queueInput(QStringLiteral("last"));
    f.click("cmdSave");
    QCOMPARE(f.entries().size(), std::size_t{48});
    QCOMPARE(f.context.editing.currentPictureEnd, 50);
    QCOMPARE(f.context.store.kb().syndrome(1).pictureEnd, 50);
}

void FrmViewerTest::addOfAFileAlreadyInTheDirectory() {
    ViewerFixture f({});
    // The existing file is FUNDUS.bmp, and the name typed below is "fundus" in lower case without
    // an extension.
    f.addSealed("FUNDUS.bmp", Qt::blue);
    const std::string existing = readBytes(f.pictures() / "FUNDUS.bmp");
    const fs::path eye = f.root() / "eye.bmp";
    writeBytes(eye, bytesOf(encoded("bmp", {8, 8}, Qt::red)));
    f.dialogs.queueFile(QString::fromStdString(eye.string()));
    f.open();
    f.dialogs.queueInput(QStringLiteral("fundus"));
    f.click("cmdSave");
    // A name that matches an existing file in any case is not copied again; the picture is still
    // added to the list.
    QCOMPARE(f.messageTexts().at(f.messageTexts().size() - 2),
             QStringLiteral(
                 "This file already exits in the VELM pictures directory\rbut will be added to "
                 "this syndrome pictures list."));
    // The existing file keeps its bytes, and no second file in another case is created.
    QCOMPARE(readBytes(f.pictures() / "FUNDUS.bmp"), existing);
    QVERIFY(!fs::exists(f.pictures() / "fundus.bmp"));
    // The entry takes the typed name with the source's extension, fundus.bmp.
    QCOMPARE(f.entries(), std::vector<std::string>{"fundus.bmp"});
}

void FrmViewerTest::secondAddOfASealedFileCopiesItAsItIs() {
    ViewerFixture f({"one.bmp"});
    f.addSealed("one.bmp");
    const std::string sealed = readBytes(f.pictures() / "one.bmp");
    f.open();
    // The picture chosen is already sealed, from the Pictures directory itself.
    f.dialogs.queueFile(QString::fromStdString((f.pictures() / "one.bmp").string()));
    f.click("cmdOpen");
    f.dialogs.queueInput(QStringLiteral("copy"));
    f.click("cmdSave");
    // A sealed source is copied byte for byte, not sealed a second time, so one dycrypt still
    // yields a decodable picture.
    QCOMPARE(readBytes(f.pictures() / "copy.bmp"), sealed);
    QCOMPARE(f.entries(), (std::vector<std::string>{"one.bmp", "copy.bmp"}));
    QVERIFY(DecodedPicture::decode(QByteArray::fromStdString(dycrypt(sealed, kKey)->bytes)));
}

// A rename is on disk at once, so the database is saved with it; every entry of the
// syndrome that names the file (it may list a file twice, with two legends) follows.
void FrmViewerTest::renames() {
    // ONE.bmp names the same file as one.bmp in another case, so both entries follow the rename
    // with their own legends.
    ViewerFixture f({"one.bmp*Legend one", "two.bmp", "ONE.bmp*Close-up"});
    f.addSealed("one.bmp");
    f.addSealed("two.bmp");
    FrmViewer& screen = f.open();
    f.dialogs.queueInput(QStringLiteral("retina.bmp"));
    f.click("Command4");
    const DialogRecord input = f.dialogs.inputs().back();
    QCOMPARE(input.title, QStringLiteral("VELM"));
    QCOMPARE(input.defaultText, QStringLiteral("one.bmp"));
    QCOMPARE(
        input.text,
        QStringLiteral("Old file name: one.bmp\r\rEnter new file name, minimum 4 characters\r"));
    // "Changes Saved" comes from the saver before the rename is confirmed.
    QCOMPARE(
        f.messageTexts().mid(f.messageTexts().size() - 2),
        (QStringList{QStringLiteral("Changes Saved"),
                     QStringLiteral("File renamed\r\nThe VELM database has been saved with "
                                    "the new name, as the picture file is renamed at once.")}));
    QVERIFY(fs::exists(f.pictures() / "retina.bmp"));
    QVERIFY(!fs::exists(f.pictures() / "one.bmp"));
    const std::vector<std::string> renamed{"retina.bmp*Legend one", "two.bmp",
                                           "retina.bmp*Close-up"};
    QCOMPARE(f.entries(), renamed);
    // The store and expert.txt agree, so no change is left pending.
    QCOMPARE(f.savedEntries(), renamed);
    QVERIFY(!f.context.store.hasUnsavedChanges());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport [retina.bmp]"));

    // Changes discarded after the rename go back to what expert.txt holds, which is what
    // the next start reads: the entries name the file the directory has, and the presence
    // check keeps them with their legends.
    const LoadOutcome reread = loadDatabaseFile(f.root() / "expert.txt", kDatabaseKey);
    QVERIFY(reread.ok());
    KnowledgeBaseStore restarted;
    restarted.replace(reread.kb);
    // A fresh store read from expert.txt and checked against the directory drops none of the
    // renamed entries.
    const PresenceCheck check = checkIfPresent(restarted, 1, PicturesDirectory::find(f.root()));
    QCOMPARE(check.removed, 0);
    QCOMPARE(restarted.kb().syndrome(1).pictureEntries(), renamed);

    // Nothing on display.
    f.click("Command1");
    QCOMPARE(f.label("Label1"), QStringLiteral("Picture viewer closed"));
    f.click("Command4");
    QCOMPARE(f.messageTexts().back(), QStringLiteral("Load Image"));
}

// When the database cannot be saved, the file gets its old name back and the entries
// stay as they were: the directory and the table never disagree.
void FrmViewerTest::aRenameThatCannotBeSavedIsTakenBack() {
    for (const bool withSaver : {true, false}) {
        ViewerFixture f({"one.bmp*Legend one", "one.bmp"});
        f.addSealed("one.bmp");
        if (withSaver) {
            // A corrupted database status makes the saver refuse. The other pass removes the saver
            // entirely.
            f.context.databaseStatus = LoadStatus::Corrupted; // the saver refuses
        } else {
            f.saver = nullptr;
        }
        f.open();
        f.dialogs.queueInput(QStringLiteral("retina.bmp"));
        f.click("Command4");
        // Either way the file keeps its name, both entries stay, and expert.txt is never written.
        QCOMPARE(f.messageTexts().back(),
                 QStringLiteral("The VELM database could not be saved, so the picture file keeps "
                                "its old name [ one.bmp ]."));
        QVERIFY(fs::exists(f.pictures() / "one.bmp"));
        QVERIFY(!fs::exists(f.pictures() / "retina.bmp"));
        QCOMPARE(f.entries(), (std::vector<std::string>{"one.bmp*Legend one", "one.bmp"}));
        QVERIFY(!fs::exists(f.root() / "expert.txt"));
    }
}

void FrmViewerTest::renameRefusals() {
    // Onto an existing file (any letter case): the system's description, nothing changes.
    {
        ViewerFixture f({"one.bmp", "two.bmp"});
        f.addSealed("one.bmp");
        // The existing target is TWO.bmp, and "two.bmp" is typed: the rename fails with the
        // system's own description and nothing changes.
        f.addSealed("TWO.bmp");
        f.open();
        f.dialogs.queueInput(QStringLiteral("two.bmp"));
        f.click("Command4");
        QCOMPARE(f.messageTexts().back(), QStringLiteral("File exists"));
        QCOMPARE(f.entries(), (std::vector<std::string>{"one.bmp", "two.bmp"}));
        QVERIFY(fs::exists(f.pictures() / "one.bmp"));
    }
    // A file another syndrome also shows is not renamed.
    {
        // Usher lists SHARED.BMP, the same file in another case, so renaming it for Alport is
        // refused and the refusal names Usher.
        ViewerFixture f({"shared.bmp"}, {"SHARED.BMP*theirs"});
        f.addSealed("shared.bmp");
        f.open();
        f.dialogs.queueInput(QStringLiteral("mine.bmp"));
        f.click("Command4");
        QCOMPARE(f.messageTexts().back(),
                 QStringLiteral(
                     "The picture file [ shared.bmp ] is also a picture of Usher Syndrome; it is "
                     "not renamed, or that syndrome would lose it."));
        QVERIFY(fs::exists(f.pictures() / "shared.bmp"));
        QCOMPARE(f.entries(), std::vector<std::string>{"shared.bmp"});
    }
    // A name that leads out of the directory.
    {
        ViewerFixture f({"one.bmp"});
        f.addSealed("one.bmp");
        f.open();
        // A name leading out of Pictures is refused before anything is moved.
        f.dialogs.queueInput(QStringLiteral("../one.bmp"));
        f.click("Command4");
        QVERIFY(f.messageTexts().back().startsWith(
            QStringLiteral("The file name [ ../one.bmp ] cannot be used")));
        QVERIFY(fs::exists(f.pictures() / "one.bmp"));
        QVERIFY(!fs::exists(f.root() / "one.bmp"));
    }
    // File mode: a file that is not one of the syndrome's pictures.
    {
        ViewerFixture f({"one.bmp", "two.bmp"});
        f.addSealed("one.bmp");
        f.addSealed("two.bmp");
        f.open();
        const fs::path eye = f.root() / "eye.bmp";
        writeBytes(eye, bytesOf(encoded("bmp", {8, 8}, Qt::red)));
        f.dialogs.queueFile(QString::fromStdString(eye.string()));
        // Opening eye.bmp from outside the list switches to file mode, where Rename refuses at
        // once without asking for a name.
        f.click("cmdOpen");
        f.click("Command4");
        QCOMPARE(f.messageTexts().back(),
                 QStringLiteral("This picture file is not in this syndrome pictures list"));
        QVERIFY(fs::exists(eye));
        QVERIFY(f.dialogs.allAnswersUsed());
    }
}

void FrmViewerTest::deleteTheOnlyPictureOpensTheFileDialog() {
    ViewerFixture f({"only.bmp*x"});
    f.addSealed("only.bmp");
    FrmViewer& screen = f.open();
    // The first Yes removes the entry, the second deletes the file, and the cancelled file dialog
    // follows because no pictures are left.
    f.dialogs.queueAnswer(MessageAnswer::Yes);
    f.dialogs.queueAnswer(MessageAnswer::Yes);
    f.dialogs.queueFile(std::nullopt);
    f.click("Command3");
    const auto messages = f.dialogs.messages();
    QCOMPARE(messages.at(0).text, QStringLiteral("Are you sure you want to delete picture: [ "
                                                 "only.bmp ]\rfrom Alport Syndrome pictures?\r\r"));
    // The first question offers YesNoCancel and the second YesNo.
    QCOMPARE(messages.at(0).buttons, MessageButtons::YesNoCancel);
    QCOMPARE(messages.at(0).title, QStringLiteral("VELM"));
    QCOMPARE(messages.at(1).text,
             QStringLiteral("Delete picture: [only.bmp ]\rFrom the VELM pictures directory?\r"
                            "Note: only delete pictures if not used by other syndromes"));
    QCOMPARE(messages.at(1).buttons, MessageButtons::YesNo);
    QVERIFY(f.entries().empty());
    // With no entries left the end index is back to 2.
    QCOMPARE(f.context.editing.currentPictureEnd, 2);
    QVERIFY(!fs::exists(f.pictures() / "only.bmp"));
    QCOMPARE(f.dialogs.records().back().kind, DialogRecord::Kind::OpenFile);
    QVERIFY(!screen.browseMode());

    // Cancel at the first question changes nothing.
    ViewerFixture kept({"only.bmp"});
    kept.addSealed("only.bmp");
    kept.open();
    // Cancel at the first question ends the delete with the entry kept.
    kept.dialogs.queueAnswer(MessageAnswer::Cancel);
    kept.click("Command3");
    QCOMPARE(kept.entries(), std::vector<std::string>{"only.bmp"});
}

void FrmViewerTest::deleteUsesThePositionBeingBrowsed() {
    // A merge can list a file twice; the second entry is the one on display.
    ViewerFixture f({"a.bmp*first", "a.bmp*second", "b.bmp"});
    f.addSealed("a.bmp");
    f.addSealed("b.bmp");
    FrmViewer& screen = f.open();
    // Browsing to position 2 shows the second a.bmp entry, so the delete must use the position
    // rather than the file name.
    f.click("SSCommand3");
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(), QStringLiteral("second"));
    f.dialogs.queueAnswer(MessageAnswer::Yes);
    // Yes removes the entry; No keeps the file, which the first entry still names.
    f.dialogs.queueAnswer(MessageAnswer::No);
    f.click("Command3");
    QCOMPARE(f.entries(), (std::vector<std::string>{"a.bmp*first", "b.bmp"}));
    QVERIFY(fs::exists(f.pictures() / "a.bmp"));
    // Two left: back to the previous position.
    QCOMPARE(screen.position(), 1);
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(), QStringLiteral("first"));
}

void FrmViewerTest::closeAndRestoreOriginalSize() {
    ViewerFixture f({"big.bmp*Big"});
    // 1600×1200 is larger than the area, so the picture is fitted on entry and no scroll bars are
    // shown.
    f.addSealed("big.bmp", Qt::red, {1600, 1200});
    FrmViewer& screen = f.open();
    auto* hsl = control<QScrollBar>(&screen, "hslPicDest");
    auto* vsl = control<QScrollBar>(&screen, "vslPicDest");
    QVERIFY(!hsl->isVisible());
    // At the original size each scroll bar's maximum is the part of the picture that does not fit
    // the area.
    f.click("cmdRestore");
    QCOMPARE(screen.renderedPicture().size(), QSize(1600, 1200));
    const QRect area = control<QFrame>(&screen, "picArea")->contentsRect();
    QVERIFY(hsl->isVisible() && vsl->isVisible());
    QCOMPARE(hsl->maximum(), 1600 - area.width());
    QCOMPARE(vsl->maximum(), 1200 - area.height());
    // Scrolling by 300 moves picDest 300 px left of the area's left edge.
    hsl->setValue(300);
    QCOMPARE(control(&screen, "picDest")->x(), area.left() - 300);
    f.click("cmdShrinkToFit");
    QVERIFY(!hsl->isVisible());
    // 4:3 in a wider area: as high as the area.
    QCOMPARE(screen.renderedPicture().height(), area.height());
    // The width is the area's height × 4/3, rounded.
    QCOMPARE(screen.renderedPicture().width(), qRound(area.height() * 4 / 3.0));

    // Close clears the title's file name, both labels and the legend, hides the area, disables
    // adding and sets the position to 0.
    f.click("Command1");
    QCOMPARE(screen.windowTitle(), QStringLiteral("Picture Viewer: Alport"));
    QCOMPARE(f.label("Label1"), QStringLiteral("Picture viewer closed"));
    QCOMPARE(f.label("lblStatus"), QString());
    QCOMPARE(control<QPlainTextEdit>(&screen, "Text1")->toPlainText(), QString());
    QVERIFY(!control(&screen, "picArea")->isVisible());
    QVERIFY(!control(&screen, "cmdSave")->isEnabled());
    QCOMPARE(screen.position(), 0);
}

// Four quadrants of known colours: red, green / blue, white.
QImage quadrants(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    image.fill(Qt::white);
    for (const auto& [rect, colour] : {std::pair{QRect(0, 0, w, h), QColor(Qt::red)},
                                       std::pair{QRect(w, 0, w, h), QColor(Qt::green)},
                                       std::pair{QRect(0, h, w, h), QColor(Qt::blue)}}) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                image.setPixel(x, y, colour.rgb());
            }
        }
    }
    return image;
}

// Whether `image` shows the four quadrants, each sampled near its corners and middle
// (a lossy format may differ by `tolerance` per channel).
QString quadrantFault(const QImage& image, int tolerance) {
    // Each quarter is sampled near its outer corner, at its own centre and 4 px from the image's
    // centre. A scaled boundary that drifts more than 4 px therefore fails, as does a wrong
    // colour.
    const int w = image.width();
    const int h = image.height();
    const QList<std::pair<QPoint, QColor>> samples = {{{2, 2}, Qt::red},
                                                      {{w / 4, h / 4}, Qt::red},
                                                      {{w / 2 - 4, h / 2 - 4}, Qt::red},
                                                      {{w - 3, 2}, Qt::green},
                                                      {{3 * w / 4, h / 4}, Qt::green},
                                                      {{w / 2 + 4, h / 2 - 4}, Qt::green},
                                                      {{2, h - 3}, Qt::blue},
                                                      {{w / 4, 3 * h / 4}, Qt::blue},
                                                      {{w / 2 - 4, h / 2 + 4}, Qt::blue},
                                                      {{w - 3, h - 3}, Qt::white},
                                                      {{3 * w / 4, 3 * h / 4}, Qt::white},
                                                      {{w / 2 + 4, h / 2 + 4}, Qt::white}};
    for (const auto& [at, colour] : samples) {
        const QRgb p = image.pixel(at);
        if (std::abs(qRed(p) - colour.red()) > tolerance ||
            std::abs(qGreen(p) - colour.green()) > tolerance ||
            std::abs(qBlue(p) - colour.blue()) > tolerance) {
            // The first sample outside tolerance is described with its position, the image size,
            // and the actual and expected colours. An empty string means every sample passed.
            return QStringLiteral("pixel (%1, %2) of %3x%4 is %5, not %6")
                .arg(at.x())
                .arg(at.y())
                .arg(w)
                .arg(h)
                .arg(QString::number(p, 16), colour.name());
        }
    }
    return {};
}

void FrmViewerTest::showsALargePictureFittedWithItsOwnPixels_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance");
    // A BMP is read whole and scaled; a JPEG is decoded straight at a fraction of its size.
    QTest::newRow("bmp 4:3") << QByteArray("bmp") << QSize(1600, 1200) << 2;
    QTest::newRow("bmp tall") << QByteArray("bmp") << QSize(900, 1800) << 2;
    QTest::newRow("jpeg 4:3") << QByteArray("jpeg") << QSize(4000, 3000) << 24;
    QTest::newRow("jpeg wide") << QByteArray("jpeg") << QSize(3000, 1000) << 24;
    QTest::newRow("png") << QByteArray("png") << QSize(2000, 1500) << 2;
}

void FrmViewerTest::showsALargePictureFittedWithItsOwnPixels() {
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    // The entry's extension names no picture format, so the picture has to be recognised from its
    // deciphered bytes.
    ViewerFixture f({"large.pic*Large"});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved at quality 95, which matters only for JPEG.
    QVERIFY(quadrants(size).save(&buffer, format.constData(), 95));
    writeBytes(f.pictures() / "large.pic", encryptpic(bytes.toStdString(), kKey)->bytes);

    FrmViewer& screen = f.open();
    QCOMPARE(screen.originalSize(), size);
    QCOMPARE(f.label("lblStatus"),
             QStringLiteral("Width:%1    Height:%2").arg(size.width()).arg(size.height()));
    // Fitted: as wide or as high as the area, the proportions kept.
    const QRect area = control<QFrame>(&screen, "picArea")->contentsRect();
    // QSize::scaled with KeepAspectRatio gives the expected fit, allowing 1 px for rounding, and
    // one side must equal the area's exactly.
    const QSize fitted = size.scaled(area.size(), Qt::KeepAspectRatio);
    QVERIFY2(std::abs(screen.renderedPicture().width() - fitted.width()) <= 1 &&
                 std::abs(screen.renderedPicture().height() - fitted.height()) <= 1,
             qPrintable(QStringLiteral("%1x%2")
                            .arg(screen.renderedPicture().width())
                            .arg(screen.renderedPicture().height())));
    QVERIFY(screen.renderedPicture().width() == area.width() ||
            screen.renderedPicture().height() == area.height());
    auto* shown = control<QLabel>(&screen, "picDest");
    // The label's pixmap is the rendered picture at the same size, and the label is sized to it.
    const QImage onScreen = shown->pixmap().toImage();
    QCOMPARE(onScreen.size(), screen.renderedPicture().size());
    QCOMPARE(shown->size(), onScreen.size());
    QCOMPARE(quadrantFault(onScreen, tolerance), QString());

    // The original size reads the picture whole, and fitting again gives the same picture.
    f.click("cmdRestore");
    QCOMPARE(screen.renderedPicture().size(), size);
    QCOMPARE(quadrantFault(screen.renderedPicture(), tolerance), QString());
    f.click("cmdShrinkToFit");
    QCOMPARE(shown->pixmap().toImage().size(), onScreen.size());
    QCOMPARE(quadrantFault(shown->pixmap().toImage(), tolerance), QString());
}

void FrmViewerTest::resizeKeepsThePictureAndTheTypedLegend() {
    ViewerFixture f({"one.bmp", "two.bmp*Two"});
    f.addSealed("one.bmp");
    // two.bmp is green and 400×100, a 4:1 picture that fits to the area's width.
    f.addSealed("two.bmp", Qt::green, {400, 100});
    FrmViewer& screen = f.open();
    f.click("SSCommand3");
    auto* legend = control<QPlainTextEdit>(&screen, "Text1");
    // The typed legend is not saved, so it must survive the resize and no dialog may appear.
    legend->setPlainText(QStringLiteral("typed, not saved"));
    const int messages = static_cast<int>(f.dialogs.messages().size());
    screen.resize(screen.width() + 150, screen.height() + 60);
    QCoreApplication::processEvents();
    QCOMPARE(screen.position(), 2);
    QCOMPARE(legend->toPlainText(), QStringLiteral("typed, not saved"));
    QCOMPARE(static_cast<int>(f.dialogs.messages().size()), messages);
    const QRect area = control<QFrame>(&screen, "picArea")->contentsRect();
    // After the resize the picture is fitted again to the new area's width and stays on picture 2.
    QCOMPARE(screen.renderedPicture().width(), area.width());
    QCOMPARE(qGreen(screen.renderedPicture().pixel(3, 3)), 255);
}

void FrmViewerTest::legendButtonFlashes() {
    ViewerFixture f({"one.bmp"});
    f.addSealed("one.bmp");
    FrmViewer& screen = f.open();
    auto* button = control<QPushButton>(&screen, "SSCommand1");
    const QColor first = button->palette().color(QPalette::Active, QPalette::ButtonText);
    // The check waits a little over half a second, by which time the legend button's caption
    // colour must have switched between red and black.
    QTest::qWait(550);
    const QColor second = button->palette().color(QPalette::Active, QPalette::ButtonText);
    QVERIFY(first != second);
    QVERIFY(second == QColor(255, 0, 0) || second == QColor(Qt::black));
    QVERIFY(first == QColor(255, 0, 0) || first == QColor(Qt::black));
}

void FrmViewerTest::fitsTheScreenAt1024By768() {
    ViewerFixture f({"fundus.bmp*Optic disc pallor with cupping; peripapillary atrophy."});
    f.addSealed("fundus.bmp", Qt::red, {640, 480});
    // A picture with some shape, so the screenshot shows what fitting does.
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int dx = x - 320;
            const int dy = y - 240;
            const int r = dx * dx + dy * dy;
            image.setPixel(x, y, r < 60 * 60 ? qRgb(250, 220, 150) : qRgb(190 - r / 1200, 60, 30));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is saved as BMP and sealed over the fixture's file.
    image.save(&buffer, "bmp");
    writeBytes(f.pictures() / "fundus.bmp", encryptpic(png.toStdString(), kKey)->bytes);

    FrmViewer& screen = f.open();
    // The whole window fits 1024×768.
    QVERIFY(screen.width() <= 1024 && screen.height() <= 768);
    const QRect inside = screen.rect();
    QList<QWidget*> placed;
    for (const char* name :
         {"picArea", "vslPicDest", "hslPicDest", "SSCommand4", "SSCommand3", "cmdOpen",
          "cmdShrinkToFit", "cmdRestore", "cmdSave", "Command4", "Command3", "Command1", "Command5",
          "Command2", "Label1", "lblStatus", "SSCommand1", "Text1"}) {
        // Each control must lie inside the window and overlap none of the controls checked before
        // it.
        QWidget* w = control(&screen, name);
        QVERIFY2(inside.contains(w->geometry()), name);
        for (QWidget* other : placed) {
            QVERIFY2(!w->geometry().intersects(other->geometry()),
                     qPrintable(QString::fromLatin1(name) + " overlaps " + other->objectName()));
        }
        placed << w;
    }
    // Every caption fits its button.
    for (auto* b : screen.findChildren<QPushButton*>()) {
        if (!b->text().isEmpty()) {
            // With "&" removed, each caption must be at least 8 px narrower than its button.
            QVERIFY2(b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) <
                         b->width() - 8,
                     qPrintable(b->objectName()));
        }
    }
    // A screenshot is saved only when VELM_SCREENSHOT_DIR is set.
    const QByteArray shots = qgetenv("VELM_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        screen.move(0, 0);
        QCoreApplication::processEvents();
        screen.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/pictures.png"));
    }
}

void FrmViewerTest::opensModallyFromTheEditingState() {
    // The findings editor sets the current syndrome, its end index and the
    // pictures-present flag, then opens the viewer; Esc unloads it.
    ViewerFixture f({"one.bmp*Legend"});
    f.addSealed("one.bmp");
    QString title;
    // The callback runs 100 ms later, inside the viewer's modal loop. It takes the active modal
    // widget as the viewer, records its title and presses Esc so that openPictures returns.
    QTimer::singleShot(100, [&title] {
        QWidget* viewer = QApplication::activeModalWidget();
        if (viewer == nullptr) {
            qFatal("the viewer is not open");
        }
        title = viewer->windowTitle();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    openPictures(f.context, nullptr);
    QCOMPARE(title, QStringLiteral("Picture Viewer: Alport [one.bmp]"));
    // No dialog at all: the picture is present, so the presence check raises nothing.
    QVERIFY(f.dialogs.records().empty());
}

} // namespace velm

VELM_QTEST_MAIN(velm::FrmViewerTest)
#include "frm_viewer_test.moc"
