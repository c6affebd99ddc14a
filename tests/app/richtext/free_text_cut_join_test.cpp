// The free-text document is cut into pieces at offsets found in the plain-text view and
// joined again from the pieces' RTF; done with the control, it must give the document
// back exactly, and an edited body must leave everything around it untouched.

#include "app/richtext/free_text_boxes.h"
#include "app/richtext/rich_text_box.h"
#include "document_comparison.h"
#include "richtext/free_text_document.h"

#include <QTextDocument>
#include <algorithm>

#include <gtest/gtest.h>

namespace velm {
namespace {

// Three blocks in several paragraphs with tabs, formatted markers and formatted bodies.
const QByteArray kFreeText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
    "{\\colortbl;\\red0\\green0\\blue200;}"
    "\\pard\\qc\\f0\\fs24 {\\b !Alpha!}\\par"
    "\\pard\\li300 First\\tab line of {\\i Alpha}\\par"
    "{\\f1\\fs28 Second}\\tab line\\line soft break!Z!\\par"
    "\\pard {\\b\\cf1 !Usher 2!}\\par body of Usher 2\\tab x!Z!\\par"
    "\\pard\\qr {\\b !Usher!}Usher's own {\\ul text}, caf\\'e9\\par"
    "\\par"
    "\\pard tail!Z!\\par\\par}";

// The five boxes that splitIntoBoxes fills and combineBoxes reads, in the order first, name, body,
// closing, last.
struct Pieces {
    RichTextBox first, name, body, closing, last;
    // The result holds pointers to these members, so the Pieces object must outlive every use of
    // it.
    FreeTextBoxes boxes() { return {&first, &name, &body, &closing, &last}; }
};

// Cuts the block of `name` out of `original` as the free-text screen does.
bool split(RichTextBox& original, const QString& name, Pieces& pieces) {
    // Passes on the result of splitIntoBoxes; the tests below expect false for a name with no
    // exactly matching marker.
    return splitIntoBoxes(original, name, pieces.boxes());
}

void combine(Pieces& pieces, RichTextBox& combined) {
    combineBoxes(pieces.boxes(), combined);
}

class FreeTextCutJoin : public ::testing::TestWithParam<const char*> {};

// A round trip: the joined document must match position for position, and the RTF it writes must
// equal the original's byte for byte.
TEST_P(FreeTextCutJoin, JoiningTheCutPiecesGivesTheDocumentBack) {
    RichTextBox original;
    original.replaceRtf(kFreeText);
    Pieces pieces;
    ASSERT_TRUE(split(original, GetParam(), pieces));
    RichTextBox combined;
    combine(pieces, combined);
    EXPECT_EQ(test::documentDifference(*original.document(), *combined.document()), "")
        << test::describeDocument(*combined.document());
    EXPECT_EQ(combined.rtf(), original.rtf());
}

// gtest names allow only letters, digits and underscores, so "Usher 2" becomes "Usher_2".
INSTANTIATE_TEST_SUITE_P(Blocks, FreeTextCutJoin, ::testing::Values("Alpha", "Usher 2", "Usher"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(FreeTextCutJoinBody, ShowsOnlyTheBodyOfTheNamedBlock) {
    RichTextBox original;
    original.replaceRtf(kFreeText);
    Pieces pieces;
    ASSERT_TRUE(split(original, "Usher", pieces));
    // "Usher" matches only its own marker. The body runs from behind that marker to the next
    // "!Z!", across the empty paragraph, and the final empty paragraph is left for last.
    EXPECT_EQ(test::toStd(pieces.name.plainText()), "!Usher!");
    EXPECT_EQ(test::toStd(pieces.body.plainText()), "Usher's own text, caf\u00e9\n\ntail");
    EXPECT_EQ(test::toStd(pieces.closing.plainText()), "!Z!");
    EXPECT_EQ(test::toStd(pieces.last.plainText()), "\n");
    // "Usher's own " is twelve characters, so positions 12 to 15 are "text", which is underlined
    // in kFreeText.
    pieces.body.select(12, 4);
    EXPECT_TRUE(pieces.body.selectionUnderline());
}

TEST(FreeTextCutJoinBody, AnEditedBodyLeavesEverythingElseAsItWas) {
    RichTextBox original;
    original.replaceRtf(kFreeText);
    Pieces pieces;
    ASSERT_TRUE(split(original, "Usher 2", pieces));
    const QString view = original.plainText();
    const QString oldBody = pieces.body.plainText();

    // The new body begins with a break so that the marker keeps its own paragraph; select(1, 3)
    // then bolds "new".
    pieces.body.replacePlainText("\nnew body\tof Usher 2\nwith two lines");
    pieces.body.select(1, 3);
    pieces.body.setSelectionBold(true);
    RichTextBox combined;
    combine(pieces, combined);

    QString expected = view;
    // "!Usher 2!" is nine characters, so bodyStart is the first position behind the marker, and it
    // is the same in view and in combined.
    const qsizetype bodyStart = view.indexOf("!Usher 2!") + 9;
    expected.replace(bodyStart, oldBody.size(), pieces.body.plainText());
    EXPECT_EQ(test::toStd(combined.plainText()), test::toStd(expected));

    // The other blocks keep their formatting, position for position.
    RichTextBox before;
    // Everything before the body is cut from both documents and read back; it must carry the same
    // attributes and paragraph formats.
    original.select(0, static_cast<int>(bodyStart));
    before.replaceRtf(original.selectedRtf());
    RichTextBox beforeAfterEdit;
    combined.select(0, static_cast<int>(bodyStart));
    beforeAfterEdit.replaceRtf(combined.selectedRtf());
    EXPECT_EQ(test::documentDifference(*before.document(), *beforeAfterEdit.document()), "");

    // The closing marker moves by the change in body length, so it is searched for again in the
    // combined text.
    const qsizetype oldClosing = view.indexOf("!Z!", bodyStart);
    const qsizetype newClosing = combined.plainText().indexOf("!Z!", bodyStart);
    RichTextBox after;
    // A length of 1000000 is clamped to the end of the content, which takes everything from the
    // closing marker on.
    original.select(static_cast<int>(oldClosing), 1000000);
    after.replaceRtf(original.selectedRtf());
    RichTextBox afterAfterEdit;
    combined.select(static_cast<int>(newClosing), 1000000);
    afterAfterEdit.replaceRtf(combined.selectedRtf());
    EXPECT_EQ(test::documentDifference(*after.document(), *afterAfterEdit.document()), "");

    // Position bodyStart + 1 is the "n" of "new", which was bolded in the body before joining.
    combined.select(static_cast<int>(bodyStart) + 1, 3);
    EXPECT_TRUE(combined.selectionBold());
}

TEST(FreeTextCutJoinBody, NameSearchIsExactAndCaseSensitive) {
    RichTextBox original;
    original.replaceRtf(kFreeText);
    Pieces pieces;
    // "usher" matches no marker because the search is case sensitive.
    EXPECT_FALSE(split(original, "usher", pieces));
    ASSERT_TRUE(split(original, "Usher", pieces));
    EXPECT_EQ(test::toStd(pieces.name.plainText()), "!Usher!");
    // "!Usher 2!" is not taken for "Usher", so its block stays in the first piece.
    EXPECT_NE(test::toStd(pieces.first.plainText()).find("body of Usher 2"), std::string::npos);
}

TEST(FreeTextCutJoinBody, NewBlockInsertedBehindTheLastClosingMarker) {
    // A new empty block: the name marker as plain text, then a copy of the last closing
    // marker, inserted five characters behind that marker or at the end.
    RichTextBox original;
    original.replaceRtf(kFreeText);
    const QString view = original.plainText();
    // p is one-based, as searches report, so p - 1 is the marker's index.
    const qsizetype p = view.lastIndexOf("!Z!") + 1;

    RichTextBox newBlock;
    newBlock.replacePlainText("!Beta!");
    // Copies the last closing marker, with its formatting, behind "!Beta!".
    original.select(static_cast<int>(p - 1), 3);
    newBlock.setSelectionStart(static_cast<int>(newBlock.plainText().size()));
    newBlock.replaceSelectedRtf(original.selectedRtf());
    EXPECT_EQ(test::toStd(newBlock.plainText()), "!Beta!!Z!");

    // The view ends with "!Z!" and one paragraph break. With the marker at index L, the view has L
    // + 4 characters while p + 5 is L + 6, so the clamp puts the new block at the very end.
    const int at = std::min<int>(static_cast<int>(p + 5), static_cast<int>(view.size()));
    original.setSelectionStart(at);
    original.replaceSelectedRtf(newBlock.rtf());
    EXPECT_EQ(test::toStd(original.plainText()), test::toStd(view + "!Beta!!Z!"));

    Pieces pieces;
    ASSERT_TRUE(split(original, "Beta", pieces));
    // The marker and the closing marker are adjacent, so the body is empty.
    EXPECT_EQ(test::toStd(pieces.body.plainText()), "");
    RichTextBox combined;
    combine(pieces, combined);
    // Equal RTF shows that an empty block also splits and joins unchanged.
    EXPECT_EQ(combined.rtf(), original.rtf());
}

} // namespace
} // namespace velm
