#pragma once
// The free-text document: every syndrome's block of formatted text in one RTF
// document, stored enciphered in VELM.rtf.
//
// In the plain-text view a block is the name marker "!" + name + "!", the body, and the
// closing marker "!Z!". Blocks are read from the view alone: from the start of the
// document, and after each closing marker, the next "!NAME!" (NAME not "Z", not empty,
// on one line) is a name marker and its body runs to the next "!Z!". A "!Other!" inside
// a body is text, not a block. When a name has no block found that way (stray text with
// a "!" stands before its marker and pairs with it), the first "!NAME!" anywhere in the
// view is its marker, its body running to the next "!Z!"; a block is never added for a
// name whose marker is there.
//
// A document that was not read completely (its RTF ends inside a group) is never
// written: it would replace the file with the part that could be read.
//
// FreeTextDocument keeps the whole document loaded once. Opening a syndrome's block
// finds its markers; saving puts the edited body in place of the old one, so every
// character outside the body keeps its formatting, and writes the document through the
// proving atomic writer. This needs a QGuiApplication, not widgets.
//
// The five-box cut and join with one rich-text control per piece
// (app/richtext/free_text_boxes.h) is the yardstick the document is measured and
// checked against.

#include "kb/atomic_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTextDocument>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velm {

// Messages of the free-text screen and of its save.
inline constexpr char kFreeTextCorruptedMessage[] =
    "Free text File appears to be corrupted. Please replace and restart program";
inline constexpr char kFreeTextNoChangesMessage[] =
    "No changes to the free text have been introduced. Please add text/amend text first.";
inline constexpr char kFreeTextSavedMessage[] = "Changes Saved to File.";
inline constexpr char kFreeTextSaveQuestion[] =
    "The data has been modified. Do you want to save the changes?";
inline constexpr char kFreeTextClosingMarkerRefused[] =
    "The free text cannot contain !Z!, which marks the end of a syndrome's text; please "
    "change it before saving.";
inline constexpr char kFreeTextIncompleteMessage[] =
    "The free text file VELM.rtf was not read completely (it ends inside a group), so it is "
    "not saved: saving would drop the text that could not be read.";
QString freeTextHelpText();
// "The free text could not be saved to VELM.rtf: " + reason + "."
QString freeTextWriteFailedMessage(const std::string& reason);

// One block of the plain-text view: positions are zero-based offsets into the view.
struct FreeTextBlock {
    QString name;
    int nameMarker = 0; // where "!NAME!" starts
    int body = 0;       // just behind the name marker
    int closing = 0;    // where the "!Z!" that ends the body starts
    int bodyLength() const { return closing - body; }
};

struct FreeTextBlocks {
    std::vector<FreeTextBlock> blocks;
    bool anyClosingMarker = false;
    // A name marker that no "!Z!" follows; nothing after it is a block.
    std::optional<FreeTextBlock> unclosed;
};

FreeTextBlocks findFreeTextBlocks(const QString& view);

struct FreeTextLookup {
    std::optional<FreeTextBlock> block;
    bool markerWithoutClosing = false; // "!NAME!" is there but no "!Z!" follows it
};
// The block of `name`: by the block reading above, else by the first "!NAME!".
FreeTextLookup findFreeTextBlock(const QString& view, const QString& name);

// Whether an RTF document reads to its end: it does not start with "{\rtf" (it is read
// as plain text), or its outermost group is closed.
bool rtfReadCompletely(QByteArrayView rtf);

// The deciphered RTF of a free-text file; nothing when the file is missing, unreadable
// or does not begin with "[VELM".
std::optional<QByteArray> readFreeTextRtf(const std::filesystem::path& file, std::string_view key);

class FreeTextDocument {
  public:
    FreeTextDocument();

    // Load document: the whole file; a missing file or one without the header leaves
    // the document empty.
    void loadFile(const std::filesystem::path& file, std::string_view key);
    void loadRtf(const QByteArray& rtf);

    enum class Opened { Found, Added, Corrupted };
    // Split block: finds the block of `name` (blanks around it removed), adding an empty
    // one behind the last closing marker when there is none (AddSyndTF). Corrupted when
    // no block can be found or added; nothing is cut then.
    Opened openBlock(const QString& name);

    // The body of the open block as RTF and as plain text.
    QByteArray bodyRtf() const;
    QString bodyPlainText() const;
    const FreeTextBlock& block() const { return block_; }

    // Combine document: puts `bodyRtf` in place of the open block's body; the block now
    // ends behind the new body.
    void replaceBody(const QByteArray& bodyRtf);
    // Write document: the whole document, enciphered with `key`, through the atomic
    // writer. The bytes are proven before they replace the file: the envelope opens to
    // the RTF written, and that RTF is 7-bit.
    FileWriteResult write(const std::filesystem::path& file, std::string_view key) const;

    QByteArray rtf() const;
    QString plainText() const;
    // False when the RTF loaded last ended inside a group; write() then refuses.
    bool readCompletely() const { return complete_; }
    const QTextDocument& document() const { return document_; }

  private:
    QTextDocument document_;
    FreeTextBlock block_;
    bool complete_ = true;
};

// Whether a body may be saved: a "!Z!" in it would end the block early.
bool bodyCarriesClosingMarker(const QString& bodyPlainText);

} // namespace velm
