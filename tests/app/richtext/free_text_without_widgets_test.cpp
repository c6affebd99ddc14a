// The free-text store VELM.rtf read and rewritten by the rich-text library alone: the
// rename through the core's FreeTextRenamer and a block saved through FreeTextDocument,
// in a QGuiApplication, in a program that does not link Qt Widgets at all.

#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "richtext/free_text_document.h"
#include "richtext/free_text_rename.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace velm {
namespace {

// Seals every store written here; read and the renamer open the store again with the same key.
const std::string kKey = "free-text-key-17c";

// A sealed store whose plain text is `plain`, with the first `boldWord` in bold.
std::string sealedStore(const QString& plain, const QString& boldWord) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(plain);
    // Bolds only the first occurrence of boldWord; when the word is missing, the text stays plain.
    if (const int at = static_cast<int>(plain.indexOf(boldWord)); at >= 0) {
        cursor.setPosition(at);
        cursor.setPosition(at + static_cast<int>(boldWord.size()), QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
    }
    // The document is written as RTF and then sealed, the form in which the store lies on disk.
    return sealEnvelope(writeRtf(document).toStdString(), kKey);
}

struct Store {
    // dir is declared before file, so it already exists when file's initializer asks it for a
    // path; the directory and its file go away with the Store.
    QTemporaryDir dir;
    std::filesystem::path file = dir.filePath(QStringLiteral("VELM.rtf")).toStdString();

    // Opens in binary mode and truncates, so each write replaces the whole store.
    void write(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    // The store as the free-text screen opens it.
    std::unique_ptr<FreeTextDocument> read() const {
        auto document = std::make_unique<FreeTextDocument>();
        // The result of loadFile is not checked here; the tests check the text that was read
        // instead.
        document->loadFile(file, kKey);
        return document;
    }
};

TEST(FreeTextWithoutWidgets, TheRunningApplicationHasNoWidgets) {
    // The running instance must be a QGuiApplication but not a QApplication.
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
}

// Names cross the core's interface as Windows-1252; the store holds them as Unicode.
TEST(FreeTextWithoutWidgets, TheStoreRenamerRewritesTheStoreKeepingFormats) {
    Store store;
    store.write(sealedStore(QStringLiteral("!Caf\u00e9 M\u00fcller!\nCaf\u00e9 M\u00fcller is "
                                           "not Caf\u00e9 M\u00fcller 2.\n!Z!\n"
                                           "!Caf\u00e9 M\u00fcller 2!\nSee caf\u00e9 "
                                           "m\u00fcller.\n!Z!"),
                            QStringLiteral("not")));
    FreeTextStoreRenamer renamer(store.file, kKey);
    // The rename is called through the base reference, as the core calls it.
    FreeTextRenamer& asCore = renamer;
    const FreeTextRenameResult result = asCore.renameSyndrome("Caf\xE9 M\xFCller",
                                                              "Cr\xE8me Br\xFBl\xE9"
                                                              "e",
                                                              {"Caf\xE9 M\xFCller 2"});
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.error.empty()) << result.error;
    // There are three replacements: the name marker, "Café Müller is" and the lower-case "café
    // müller" in the second block. Both uses of the protected name "Café Müller 2" stay as they
    // are.
    EXPECT_EQ(result.replacements, 3);

    const auto document = store.read();
    EXPECT_EQ(document->plainText(),
              QStringLiteral("!Cr\u00e8me Br\u00fbl\u00e9e!\nCr\u00e8me Br\u00fbl\u00e9e is not "
                             "Caf\u00e9 M\u00fcller 2.\n!Z!\n!Caf\u00e9 M\u00fcller 2!\nSee "
                             "Cr\u00e8me Br\u00fbl\u00e9e.\n!Z!"));
    QTextCursor bold(const_cast<QTextDocument*>(&document->document()));
    // charFormat reads the character before the cursor, so + 1 checks the "n" of "not", which was
    // bolded before the rename.
    bold.setPosition(static_cast<int>(document->plainText().indexOf(QStringLiteral("not"))) + 1);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
}

TEST(FreeTextWithoutWidgets, TheStoreRenamerLeavesAStoreThatIsNotOursAlone) {
    Store store;
    FreeTextStoreRenamer renamer(store.file, kKey);
    // With no file, the rename is skipped and no store is created.
    EXPECT_TRUE(renamer.renameSyndrome("Usher", "Lowe", {}).skipped);
    EXPECT_FALSE(std::filesystem::exists(store.file));
    store.write("{\\rtf1 Usher}");
    // An unsealed RTF file is skipped as well and left byte for byte as it was.
    EXPECT_TRUE(renamer.renameSyndrome("Usher", "Lowe", {}).skipped);
    EXPECT_EQ(readFileBytes(store.file).value(), "{\\rtf1 Usher}");
}

TEST(FreeTextWithoutWidgets, ABlockIsOpenedReplacedAndWrittenBack) {
    Store store;
    store.write(sealedStore(QStringLiteral("!Alport!\nOld text.\n!Z!\n!Marfan!\nLens.\n!Z!"),
                            QStringLiteral("Lens")));
    const auto document = store.read();
    ASSERT_EQ(document->openBlock(QStringLiteral("Alport")), FreeTextDocument::Opened::Found);
    // The body includes both the break behind the marker and the one before "!Z!".
    EXPECT_EQ(document->bodyPlainText(), QStringLiteral("\nOld text.\n"));
    QTextDocument body;
    QTextCursor cursor(&body);
    cursor.insertText(QStringLiteral("\nNew text.\n"));
    document->replaceBody(writeRtf(body));
    // The block is written back sealed with the same key; reason explains a failed write.
    const FileWriteResult written = document->write(store.file, kKey);
    ASSERT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(store.read()->plainText(),
              QStringLiteral("!Alport!\nNew text.\n!Z!\n!Marfan!\nLens.\n!Z!"));

    // A block for a syndrome without one is added behind the last closing marker.
    const auto again = store.read();
    // No "!Stickler!" marker exists, so the block is added: the marker and a closing marker go
    // directly behind the last "!Z!", with no break between them.
    EXPECT_EQ(again->openBlock(QStringLiteral("Stickler")), FreeTextDocument::Opened::Added);
    EXPECT_EQ(again->plainText(),
              QStringLiteral("!Alport!\nNew text.\n!Z!\n!Marfan!\nLens.\n!Z!!Stickler!!Z!"));
}

} // namespace
} // namespace velm
