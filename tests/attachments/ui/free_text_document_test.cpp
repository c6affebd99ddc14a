// The free-text document: finding blocks in the plain-text view, opening a syndrome's
// block (adding an empty one when missing), putting an edited body back so that all
// else keeps its text and formatting, and the enciphered, proven write of VELM.rtf.

#include "qtest_group.h"
#include "richtext/free_text_document.h"

#include "app/richtext/free_text_boxes.h"
#include "app/richtext/rich_text_box.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include "support/file_size_limit.h"
#include <QTemporaryDir>
#include <QTextDocument>

#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace velm;

namespace {

// Blocks "Alpha", "Usher 2" and "Usher" with formatted markers and bodies, text between
// blocks, and a mention of another block's marker inside a body.
const QByteArray kDocument =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
    "{\\colortbl;\\red0\\green0\\blue200;}"
    "\\pard\\qc\\f0\\fs24 {\\b !Alpha!}\\par"
    "\\pard\\li300 First\\tab line of {\\i Alpha}, see !Usher!\\par"
    "{\\f1\\fs28 Second}\\tab line!Z!\\par"
    "between blocks\\par"
    "\\pard {\\b\\cf1 !Usher 2!}\\par body of Usher 2\\tab x!Z!\\par"
    "\\pard\\qr {\\b !Usher!}Usher's own {\\ul text}, caf\\'e9!Z!\\par}";

const std::string kKey = "0123456789ABCDEFG"; // 17 characters

// Returns an empty string when the file cannot be read, so before-and-after byte comparisons treat
// a missing file like an empty one.
std::string readBytes(const std::filesystem::path& file) {
    return readFileBytes(file).value_or(std::string());
}

// The stream is a temporary, so the file is flushed and closed before the call returns and can be
// read back at once; binary mode writes the bytes with no newline translation.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Gives the plain text a RichTextBox makes of the given RTF, so a block's body RTF can be checked
// against the body's plain view.
QString plainOf(const QByteArray& rtf) {
    RichTextBox box;
    box.replaceRtf(rtf);
    return box.plainText();
}

// The RTF of characters [from, to) of a document given as RTF.
QByteArray rangeRtf(const QByteArray& rtf, int from, int to) {
    // Comparing the RTF of a character range, not just its plain text, makes a check sensitive to
    // fonts, bold, colours and paragraph formats as well as to the characters.
    QTextDocument document;
    loadRtf(document, rtf);
    return writeRtf(document, from, to);
}

} // namespace

// QtTest runs each slot once for every row its _data slot adds, fetching the row's columns by
// name.
class FreeTextDocumentTest : public QObject {
    Q_OBJECT
  private slots:
    void blocksAreReadFromTheViewAlone_data();
    void blocksAreReadFromTheViewAlone();
    void opensTheNamedBlockOnly_data();
    void opensTheNamedBlockOnly();
    void anEditedBodyLeavesEverythingElseAsItWas();
    void matchesTheFiveBoxCutAndJoin_data();
    void matchesTheFiveBoxCutAndJoin();
    void aMissingBlockIsAddedBehindTheLastClosingMarker();
    void noClosingMarkerIsACorruptedDocument_data();
    void noClosingMarkerIsACorruptedDocument();
    void writesTheEnvelopeAndReadsItBack();
    void aFailedWriteKeepsTheOldFile();
    void aMissingOrForeignFileIsAnEmptyDocument();
    void aStrayBangFallsBackToTheFirstMarker_data();
    void aStrayBangFallsBackToTheFirstMarker();
    void aDocumentNotReadCompletelyIsNeverWritten_data();
    void aDocumentNotReadCompletelyIsNeverWritten();
};

// "Wow!" before "!B!" on one line reads as a marker "! !" whose body swallows B's: B is
// then found by the first "!B!" anywhere, and no second block is ever added for it.
void FreeTextDocumentTest::aStrayBangFallsBackToTheFirstMarker_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("body");
    // After the stray "! !" marker swallows B's text, B's body "b" is still found through the
    // first "!B!" in the view.
    QTest::newRow("bang on the marker's line")
        << QByteArray("{\\rtf1 !A!a!Z!\\par Wow! !B!b!Z!\\par}") << "B"
        << "b";
    // The first "!B!" lies inside the swallowed block, but a later "!B!second!Z!" is a block in
    // its own right and is preferred.
    QTest::newRow("a block read strictly wins over an earlier marker")
        << QByteArray("{\\rtf1 !A!a!Z!\\par x! !B!first!Z!\\par !B!second!Z!\\par}") << "B"
        << "second";
    // The "!B!" mention inside A's body is passed over because a block for B is found by strict
    // reading.
    QTest::newRow("strict reading first")
        << QByteArray("{\\rtf1 !A!see !B! there!Z!\\par !B!own!Z!\\par}") << "B"
        << "own";
}

void FreeTextDocumentTest::aStrayBangFallsBackToTheFirstMarker() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, name);
    QFETCH(QString, body);
    FreeTextDocument document;
    document.loadRtf(rtf);
    // The view is kept so the test can prove that opening a block leaves the document unchanged.
    const QString view = document.plainText();
    QCOMPARE(document.openBlock(name), FreeTextDocument::Opened::Found);
    QCOMPARE(document.bodyPlainText(), body);
    QCOMPARE(document.plainText(), view);
    document.replaceBody("{\\rtf1 new}");
    // Replacing the body adds or removes no "!name!" marker, so no second block for the name was
    // created.
    QCOMPARE(document.plainText().count("!" + name + "!"), view.count("!" + name + "!"));
    QVERIFY(document.plainText().contains("!" + name + "!new!Z!"));

    // A marker with no closing marker behind it is corrupted, not a reason to add one.
    FreeTextDocument unclosed;
    // B's marker has no "!Z!" after it, so opening B reports Corrupted instead of adding a block.
    unclosed.loadRtf("{\\rtf1 !A!a!Z!\\par Wow! !B!b\\par}");
    QCOMPARE(unclosed.openBlock("B"), FreeTextDocument::Opened::Corrupted);
}

void FreeTextDocumentTest::aDocumentNotReadCompletelyIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("complete");
    QTest::newRow("whole") << kDocument << true;
    // Cutting before "Usher 2" leaves the outer group open.
    QTest::newRow("cut inside a block") << kDocument.left(kDocument.indexOf("Usher 2")) << false;
    // Dropping the final brace means the outermost group never closes.
    QTest::newRow("last brace missing") << kDocument.chopped(1) << false;
    // Escaped braces are text, not group delimiters, so the real braces still balance.
    QTest::newRow("escaped braces are text") << QByteArray("{\\rtf1 \\{ !A!a!Z! \\}}") << true;
    // The escaped closing brace is text, so the group opened by the first brace stays open.
    QTest::newRow("an escaped closing brace closes nothing")
        << QByteArray("{\\rtf1 !A!a!Z!\\}") << false;
    // The three bytes after \bin3 are data, so their braces are not counted; the remaining braces
    // balance.
    QTest::newRow("binary data may hold braces")
        << QByteArray("{\\rtf1 {\\*\\x\\bin3 {{{}!A!a!Z!}") << true;
    // Text with no RTF header counts as complete even with an unmatched brace.
    QTest::newRow("plain text is read whole") << QByteArray("!A!a!Z! {") << true;
}

void FreeTextDocumentTest::aDocumentNotReadCompletelyIsNeverWritten() {
    QFETCH(QByteArray, rtf);
    QFETCH(bool, complete);
    // The raw-RTF check and a document loaded from a sealed file must give the same answer.
    QCOMPARE(rtfReadCompletely(rtf), complete);
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("VELM.rtf").toStdString();
    writeBytes(file, sealEnvelope(rtf.toStdString(), kKey));
    const std::string before = readBytes(file);
    FreeTextDocument document;
    document.loadFile(file, kKey);
    QCOMPARE(document.readCompletely(), complete);
    // A body is changed whenever the block can be opened, so the write has something to save.
    if (document.openBlock("Alpha") != FreeTextDocument::Opened::Corrupted) {
        document.replaceBody("{\\rtf1 changed}");
    }
    const FileWriteResult written = document.write(file, kKey);
    // The write succeeds exactly when the file was read completely; otherwise it is refused with
    // this reason and the file keeps its old bytes.
    QCOMPARE(written.ok, complete);
    if (!complete) {
        QCOMPARE(written.reason,
                 std::string("the file was not read completely, so it is not saved over"));
        QCOMPARE(readBytes(file), before);
    }
}

void FreeTextDocumentTest::blocksAreReadFromTheViewAlone_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("blocks"); // name=body
    QTest::addColumn<bool>("unclosed");
    // The view is given as plain text, so these rows exercise findFreeTextBlocks without any RTF.
    QTest::newRow("two") << "!A!one!Z!\n!B!two\nlines!Z!\n"
                         << QStringList{"A=one", "B=two\nlines"} << false;
    QTest::newRow("empty body") << "!A!!Z!" << QStringList{"A="} << false;
    QTest::newRow("mention in a body is text")
        << "!A!see !B! here!Z!\n!B!b!Z!" << QStringList{"A=see !B! here", "B=b"} << false;
    QTest::newRow("text between blocks")
        << "!A!a!Z!\nnote: wow! then\n!B!b!Z!" << QStringList{"A=a", "B=b"} << false;
    // A closing marker with no marker before it is skipped.
    QTest::newRow("stray closing marker first") << "!Z!\n!A!a!Z!" << QStringList{"A=a"} << false;
    // A marker with no closing marker is reported through unclosed, not as a block.
    QTest::newRow("unclosed last") << "!A!a!Z!\n!B!no end" << QStringList{"A=a"} << true;
    QTest::newRow("nothing") << "" << QStringList{} << false;
    // One name is a prefix of another, yet each marker matches only its own full name.
    QTest::newRow("Usher and Usher 2")
        << "!Usher 2!two!Z!!Usher!one!Z!" << QStringList{"Usher 2=two", "Usher=one"} << false;
}

void FreeTextDocumentTest::blocksAreReadFromTheViewAlone() {
    QFETCH(QString, view);
    QFETCH(QStringList, blocks);
    QFETCH(bool, unclosed);
    // Each block holds offsets into view: nameMarker at the marker's first '!', body just after
    // its second '!', and closing at the '!' that starts "!Z!".
    const FreeTextBlocks found = findFreeTextBlocks(view);
    QStringList got;
    for (const FreeTextBlock& b : found.blocks) {
        got << b.name + "=" + view.mid(b.body, b.bodyLength());
        QCOMPARE(view.mid(b.nameMarker, b.body - b.nameMarker), "!" + b.name + "!");
        QCOMPARE(view.mid(b.closing, 3), QStringLiteral("!Z!"));
    }
    QCOMPARE(got, blocks);
    QCOMPARE(found.unclosed.has_value(), unclosed);
}

void FreeTextDocumentTest::opensTheNamedBlockOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("body");
    // Each expected body is the plain text between marker and closing marker; Alpha's and Usher
    // 2's start with the paragraph break after their marker line.
    QTest::newRow("Alpha") << "Alpha"
                           << "\nFirst\tline of Alpha, see !Usher!\nSecond\tline";
    QTest::newRow("Usher 2") << "Usher 2"
                             << "\nbody of Usher 2\tx";
    // "!Usher!" matches neither "!Usher 2!" nor the "!Usher!" mention inside Alpha's body.
    QTest::newRow("Usher, not Usher 2 nor the mention") << "Usher"
                                                        << "Usher's own text, caf\u00e9";
    // Blanks around the requested name are trimmed before the lookup.
    QTest::newRow("blanks around the name") << "  Usher "
                                            << "Usher's own text, caf\u00e9";
}

void FreeTextDocumentTest::opensTheNamedBlockOnly() {
    QFETCH(QString, name);
    QFETCH(QString, body);
    FreeTextDocument document;
    document.loadRtf(kDocument);
    QCOMPARE(document.openBlock(name), FreeTextDocument::Opened::Found);
    QCOMPARE(document.bodyPlainText(), body);
    // The body's RTF must show the same plain text as the view's body.
    QCOMPARE(plainOf(document.bodyRtf()), body);
}

void FreeTextDocumentTest::anEditedBodyLeavesEverythingElseAsItWas() {
    FreeTextDocument document;
    document.loadRtf(kDocument);
    // The whole RTF before the edit, kept to compare the text in front of the body and behind it.
    const QByteArray before = document.rtf();
    QCOMPARE(document.openBlock("Usher 2"), FreeTextDocument::Opened::Found);
    // A copy of the old offsets; block.body still holds after the edit because only text from the
    // body on changes.
    const FreeTextBlock block = document.block();
    const int oldEnd = document.plainText().size();

    RichTextBox edited;
    edited.replacePlainText("new\tbody\nin two lines");
    // Making "new" bold lets the test see that the edited body's own formatting is what gets
    // stored.
    edited.select(0, 3);
    edited.setSelectionBold(true);
    document.replaceBody(edited.rtf());

    const QString view = document.plainText();
    QCOMPARE(view.mid(block.body, document.block().bodyLength()),
             QStringLiteral("new\tbody\nin two lines"));
    // In front of the body and behind it: the same characters with the same formats.
    QCOMPARE(rangeRtf(document.rtf(), 0, block.body), rangeRtf(before, 0, block.body));
    // The closing marker moves by the change in body length, so the text from its new position is
    // compared with the old range from block.closing to the old end.
    const int newClosing = document.block().closing;
    QCOMPARE(rangeRtf(document.rtf(), newClosing, view.size()),
             rangeRtf(before, block.closing, oldEnd));
    QCOMPARE(view.mid(newClosing, 3), QStringLiteral("!Z!"));
    // The body's own formatting went in.
    RichTextBox saved;
    saved.replaceRtf(document.rtf());
    // The first three body characters, "new", must be bold; the four starting at body + 4, "body",
    // must not.
    saved.select(block.body, 3);
    QVERIFY(saved.selectionBold());
    saved.select(block.body + 4, 4);
    QVERIFY(!saved.selectionBold());
    // Opened again, the block shows the new body.
    FreeTextDocument again;
    again.loadRtf(document.rtf());
    QCOMPARE(again.openBlock("Usher 2"), FreeTextDocument::Opened::Found);
    QCOMPARE(again.bodyPlainText(), QStringLiteral("new\tbody\nin two lines"));
}

void FreeTextDocumentTest::matchesTheFiveBoxCutAndJoin_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newBody");
    // A null newBody leaves the body box as it was split, while an empty string empties the body.
    QTest::newRow("Alpha unchanged") << "Alpha" << QString();
    QTest::newRow("Alpha shorter") << "Alpha"
                                   << "x";
    QTest::newRow("Usher 2 longer") << "Usher 2"
                                    << "a\nb\tc\nd";
    QTest::newRow("Usher 2 emptied") << "Usher 2"
                                     << "";
}

void FreeTextDocumentTest::matchesTheFiveBoxCutAndJoin() {
    QFETCH(QString, name);
    QFETCH(QString, newBody);
    FreeTextDocument document;
    document.loadRtf(kDocument);
    QCOMPARE(document.openBlock(name), FreeTextDocument::Opened::Found);

    // splitIntoBoxes cuts the document around the named block into five boxes, and combineBoxes
    // joins them again; that path is the reference replaceBody has to match.
    RichTextBox original, first, marker, body, closing, last, combined;
    original.replaceRtf(kDocument);
    const FreeTextBoxes boxes{&first, &marker, &body, &closing, &last};
    QVERIFY(splitIntoBoxes(original, name, boxes));
    // The body box from the split holds the same text that openBlock shows.
    QCOMPARE(body.plainText(), document.bodyPlainText());
    if (!newBody.isNull()) {
        body.replacePlainText(newBody);
    }
    combineBoxes(boxes, combined);
    document.replaceBody(body.rtf());
    QCOMPARE(document.plainText(), combined.plainText());
    // Equal RTF bytes, not only equal text, show that both paths keep all formatting the same way.
    QCOMPARE(document.rtf(), combined.rtf());
}

void FreeTextDocumentTest::aMissingBlockIsAddedBehindTheLastClosingMarker() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("VELM.rtf").toStdString();
    writeBytes(file, sealEnvelope(kDocument.toStdString(), kKey));
    // The bytes on disk, kept to prove that opening a missing block writes nothing.
    const std::string onDisk = readBytes(file);

    FreeTextDocument document;
    document.loadFile(file, kKey);
    const QString view = document.plainText();
    // Beta has no block, so one is added at the end of the view as "!Beta!!Z!" with an empty body.
    QCOMPARE(document.openBlock("Beta"), FreeTextDocument::Opened::Added);
    QCOMPARE(document.plainText(), view + "!Beta!!Z!");
    QCOMPARE(document.bodyPlainText(), QString());
    // The closing marker is a copy of the last one, formatting included.
    RichTextBox box;
    box.replaceRtf(document.rtf());
    // The last "!Z!" of the old view is the one whose font the new closing marker must share.
    const int lastClosing = static_cast<int>(view.lastIndexOf("!Z!"));
    box.select(lastClosing, 3);
    const QString lastFont = box.selectionFontName();
    box.select(document.block().closing, 3);
    QCOMPARE(box.selectionFontName(), lastFont);
    // Nothing is written until the body is saved.
    QCOMPARE(readBytes(file), onDisk);

    // Once its body is replaced and the document written, the added block is in the file.
    document.replaceBody("{\\rtf1 beta}");
    QVERIFY(document.write(file, kKey).ok);
    FreeTextDocument reread;
    reread.loadFile(file, kKey);
    QCOMPARE(reread.openBlock("Beta"), FreeTextDocument::Opened::Found);
    QCOMPARE(reread.bodyPlainText(), QStringLiteral("beta"));
    // The other blocks survive the write.
    QCOMPARE(reread.openBlock("Alpha"), FreeTextDocument::Opened::Found);
}

void FreeTextDocumentTest::noClosingMarkerIsACorruptedDocument_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("name");
    // An empty document has no closing marker to copy, so a missing block cannot be added.
    QTest::newRow("empty document") << QByteArray() << "Alpha";
    QTest::newRow("no closing marker at all") << QByteArray("{\\rtf1 !Alpha! text}") << "Alpha";
    // Beta's closing marker comes before Alpha's marker, so it does not close Alpha.
    QTest::newRow("marker without its closing marker")
        << QByteArray("{\\rtf1 !Beta!b!Z!\\par !Alpha! text}") << "Alpha";
    // A name made only of blanks is empty after trimming and is refused.
    QTest::newRow("empty name") << QByteArray(kDocument) << "   ";
}

void FreeTextDocumentTest::noClosingMarkerIsACorruptedDocument() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, name);
    FreeTextDocument document;
    document.loadRtf(rtf);
    QCOMPARE(document.openBlock(name), FreeTextDocument::Opened::Corrupted);
}

void FreeTextDocumentTest::writesTheEnvelopeAndReadsItBack() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("VELM.rtf").toStdString();
    FreeTextDocument document;
    document.loadRtf(kDocument);
    QVERIFY(document.write(file, kKey).ok);
    const std::string bytes = readBytes(file);
    const QByteArray rtf = document.rtf();
    // The file starts with an eight-byte header, followed by the RTF enciphered with the key.
    QCOMPARE(QByteArray::fromStdString(bytes.substr(0, 8)), QByteArray("[VELM@!]"));
    QVERIFY(rtf.size() > 20);
    // Byte 9 is the first RTF character under key character 1, byte 25 under key
    // character 17 (the last), byte 26 under key character 1 again.
    QCOMPARE(static_cast<char>(bytes[8] ^ kKey[0]), rtf[0]);
    QCOMPARE(static_cast<char>(bytes[24] ^ kKey[16]), rtf[16]);
    QCOMPARE(static_cast<char>(bytes[25] ^ kKey[0]), rtf[17]);
    // Every byte of the file, header included, must be below 128.
    for (const char c : bytes) {
        QVERIFY(static_cast<unsigned char>(c) < 128);
    }
    FreeTextDocument reread;
    reread.loadFile(file, kKey);
    // Reading the file back with the same key gives the very same RTF bytes.
    QCOMPARE(reread.rtf(), rtf);
}

void FreeTextDocumentTest::aFailedWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("VELM.rtf").toStdString();
    writeBytes(file, sealEnvelope(kDocument.toStdString(), kKey));
    const std::string onDisk = readBytes(file);
    FreeTextDocument document;
    document.loadFile(file, kKey);
    QCOMPARE(document.openBlock("Alpha"), FreeTextDocument::Opened::Found);
    document.replaceBody("{\\rtf1 changed}");
    FileWriteResult result;
    {
        // The limit holds only inside this scope, so the checks after it read the file without it.
        const test::FileSizeLimit fullDisk(16); // the disk takes no more
        result = document.write(file, kKey);
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.reason.empty());
    // The failed write left the old file's bytes in place.
    QCOMPARE(readBytes(file), onDisk);
    // The message names VELM.rtf, appends the reason and ends with a full stop.
    QCOMPARE(freeTextWriteFailedMessage("Is a directory"),
             QStringLiteral("The free text could not be saved to VELM.rtf: Is a directory."));
}

void FreeTextDocumentTest::aMissingOrForeignFileIsAnEmptyDocument() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("VELM.rtf").toStdString();
    // With no file there is no RTF.
    QVERIFY(!readFreeTextRtf(file, kKey).has_value());
    // RTF without the envelope header is foreign: reading it yields nothing, and loading it gives
    // an empty document.
    writeBytes(file, "{\\rtf1 !A!a!Z!}");
    QVERIFY(!readFreeTextRtf(file, kKey).has_value());
    FreeTextDocument document;
    document.loadFile(file, kKey);
    QCOMPARE(document.plainText(), QString());
    // Only five characters of the header are checked.
    writeBytes(file, "[VELMxyz" + cyclicXor("{\\rtf1 !A!a!Z!}", kKey));
    // With the first five header characters matched, the rest is deciphered with the key from the
    // ninth byte on.
    QCOMPARE(readFreeTextRtf(file, kKey).value_or(QByteArray()), QByteArray("{\\rtf1 !A!a!Z!}"));
}

VELM_QTEST_MAIN(FreeTextDocumentTest)
#include "free_text_document_test.moc"
