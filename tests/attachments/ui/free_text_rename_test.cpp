// A rename carried into the free-text store: whole words in any letter case, other
// syndromes' markers untouched, formatting kept, accents kept, nothing written when
// nothing changes or the store is not one of ours.

#include "qtest_group.h"
#include "richtext/free_text_rename.h"

#include "app/richtext/rich_text_box.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <fstream>

namespace velm {

namespace {

// The key shared by makeStore, plainOf and every renameInFreeText call, so the stores they seal
// also open with it.
const std::string kKey = "free-text-key-17c";

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A store whose plain text is `plain`, with the word `boldWord` (first occurrence) bold.
std::string makeStore(const QString& plain, const QString& boldWord) {
    RichTextBox box;
    box.replacePlainText(plain);
    // Only the first occurrence is made bold; when the word is not found, all the text stays
    // plain.
    const int at = box.plainText().indexOf(boldWord);
    if (at >= 0) {
        box.select(at, static_cast<int>(boldWord.size()));
        box.setSelectionBold(true);
    }
    // Sealing the RTF in the envelope makes renameInFreeText treat the file as one of its own
    // stores.
    return sealEnvelope(box.rtf().toStdString(), kKey);
}

QString plainOf(const std::filesystem::path& file, RichTextBox& box) {
    // A missing file or an envelope that does not open gives empty RTF and so empty text; the box
    // is filled so the caller can also inspect formatting.
    const auto bytes = readFileBytes(file);
    const auto rtf = openEnvelope(bytes.value_or(std::string()), kKey);
    box.replaceRtf(QByteArray::fromStdString(rtf.value_or(std::string())));
    return box.plainText();
}

} // namespace

class FreeTextRenameTest : public QObject {
    Q_OBJECT
  private slots:
    void rangesAreWholeWordsOutsideOtherMarkers_data();
    void rangesAreWholeWordsOutsideOtherMarkers();
    void otherSyndromesFullNamesStayInBodyText();
    void theStoreIsRewrittenWithFormatsAndAccentsKept();
    void nothingIsWrittenWhenNothingChangesOrTheStoreIsNotOurs();
    void aStoreNotReadCompletelyIsNotWritten();
};

void FreeTextRenameTest::rangesAreWholeWordsOutsideOtherMarkers_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("expected"); // the plain text with each range bracketed
    // The own marker and whole-word mentions in any letter case are ranges, while the closing
    // marker is not.
    QTest::newRow("own marker and any case")
        << QStringLiteral("!Usher!\nUSHER and usher.\n!Z!")
        << QStringLiteral("![Usher]!\n[USHER] and [usher].\n!Z!");
    // Inside any marker other than "!Usher!" nothing is renamed: neither the "Usher" within
    // "!Usher 2!" nor the differently cased "!USHER!"; the "Usher" in a body is renamed.
    QTest::newRow("other markers untouched")
        << QStringLiteral("!Usher 2!\nsee Usher\n!Z!\n!USHER!\n!Z!")
        << QStringLiteral("!Usher 2!\nsee [Usher]\n!Z!\n!USHER!\n!Z!");
    // "Usher's" and "pre-Usher" match, but a trailing s, a trailing digit or a leading underscore
    // makes no whole word.
    QTest::newRow("whole words only")
        << QStringLiteral("Ushers, Usher's, pre-Usher, Usher2, _Usher")
        << QStringLiteral("Ushers, [Usher]'s, pre-[Usher], Usher2, _Usher");
    // Case folding covers accented letters, so "café müller" matches; "CAFÉ MÜLLERS" fails only
    // because of its trailing S.
    QTest::newRow("accents") << QStringLiteral("!Café Müller!\ncafé müller is not CAFÉ MÜLLERS")
                             << QStringLiteral(
                                    "![Café Müller]!\n[café müller] is not CAFÉ MÜLLERS");
}

void FreeTextRenameTest::rangesAreWholeWordsOutsideOtherMarkers() {
    QFETCH(QString, plain);
    QFETCH(QString, expected);
    const QString oldName =
        plain.startsWith(QStringLiteral("!Café")) || plain.contains(QStringLiteral("Café"))
            ? QStringLiteral("Café Müller")
            : QStringLiteral("Usher");
    const QStringList others = {QStringLiteral("Usher 2"), QStringLiteral("Alport")};
    // Each range is a start offset and a length into plain.
    const auto ranges = freeTextRenameRanges(plain, oldName, others);
    QString marked = plain;
    // Inserting brackets from the last range backwards keeps the offsets of the earlier ranges
    // valid.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        marked.insert(it->first + it->second, QLatin1Char(']'));
        marked.insert(it->first, QLatin1Char('['));
    }
    QCOMPARE(marked, expected);
}

// Renaming "Duane" must not turn another syndrome's name "Duane-radial ray syndrome",
// wherever it stands and in any letter case, into the new name followed by a tail; a
// shorter other name ("Du") protects nothing of the old one.
void FreeTextRenameTest::otherSyndromesFullNamesStayInBodyText() {
    const QString plain = QStringLiteral(
        "!Duane!\nDuane retraction; unlike Duane-radial ray syndrome, "
        "DUANE-RADIAL RAY SYNDROME or Du.\n!Z!\n!Duane-radial ray syndrome!\nNot Duane.\n!Z!");
    // The full other name shields its "Duane" in both cases, while "Du" shields nothing, so "Not
    // Duane." inside the other syndrome's body is still renamed.
    const auto ranges =
        freeTextRenameRanges(plain, QStringLiteral("Duane"),
                             {QStringLiteral("Duane-radial ray syndrome"), QStringLiteral("Du")});
    QString marked = plain;
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        marked.insert(it->first + it->second, QLatin1Char(']'));
        marked.insert(it->first, QLatin1Char('['));
    }
    QCOMPARE(marked, QStringLiteral("![Duane]!\n[Duane] retraction; unlike Duane-radial ray "
                                    "syndrome, DUANE-RADIAL RAY SYNDROME or Du.\n!Z!\n"
                                    "!Duane-radial ray syndrome!\nNot [Duane].\n!Z!"));
}

void FreeTextRenameTest::theStoreIsRewrittenWithFormatsAndAccentsKept() {
    QTemporaryDir dir;
    const std::filesystem::path store = dir.filePath(QStringLiteral("VELM.rtf")).toStdString();
    writeBytes(store, makeStore(QStringLiteral(
                                    "!Usher!\nUsher syndrome: see also Usher 2 and USHER.\n!Z!\n"
                                    "!Usher 2!\nUnlike Usher, deaf.\n!Z!\n!USHER!\n!Z!\n"
                                    "!Café Müller!\nCafé Müller.\n!Z!"),
                                QStringLiteral("syndrome")));
    const FreeTextRenameResult result = renameInFreeText(
        store, kKey, QStringLiteral("Usher"), QStringLiteral("Usher type 1 (Élan)"),
        {QStringLiteral("Usher 2"), QStringLiteral("USHER"), QStringLiteral("Café Müller")});
    QVERIFY(result.written);
    QVERIFY(result.error.empty());
    // "Usher 2" in a body is the other syndrome's name; markers of others stay.
    QCOMPARE(result.replacements, 4);
    // The four replacements are the own marker, "Usher syndrome", "USHER." and "Unlike Usher",
    // each turned into the new name exactly as given.
    RichTextBox box;
    QCOMPARE(
        plainOf(store, box),
        QStringLiteral(
            "!Usher type 1 (Élan)!\nUsher type 1 (Élan) syndrome: see also Usher 2 "
            "and Usher type 1 (Élan).\n!Z!\n!Usher 2!\nUnlike Usher type 1 (Élan), deaf.\n!Z!\n"
            "!USHER!\n!Z!\n!Café Müller!\nCafé Müller.\n!Z!"));
    // The bold word kept its formatting; the replaced name took its neighbour's.
    const int bold = box.plainText().indexOf(QStringLiteral("syndrome"));
    // "syndrome" stays bold although the name just in front of it was replaced.
    box.select(bold, 8);
    QVERIFY(box.selectionBold());
    // Seven characters past "Unlike" begins the replaced name in Usher 2's body, and its first
    // five characters are not bold, like the text around them.
    box.select(box.plainText().indexOf(QStringLiteral("Unlike")) + 7, 5);
    QVERIFY(!box.selectionBold());

    const FreeTextRenameResult accents = renameInFreeText(
        store, kKey, QStringLiteral("Café Müller"), QStringLiteral("Crème Brûlée"), {});
    // With no other names, the marker and the body's "Café Müller." are both replaced, two in all,
    // and the accents of both names survive.
    QCOMPARE(accents.replacements, 2);
    QVERIFY(plainOf(store, box).endsWith(QStringLiteral("!Crème Brûlée!\nCrème Brûlée.\n!Z!")));
}

void FreeTextRenameTest::nothingIsWrittenWhenNothingChangesOrTheStoreIsNotOurs() {
    QTemporaryDir dir;
    const std::filesystem::path store = dir.filePath(QStringLiteral("VELM.rtf")).toStdString();
    const FreeTextRenameResult missing =
        renameInFreeText(store, kKey, QStringLiteral("Usher"), QStringLiteral("Lowe"), {});
    // With no file there is nothing to rename: the rename is skipped and no file is created.
    QVERIFY(missing.skipped);
    QVERIFY(!std::filesystem::exists(store));

    writeBytes(store, "{\\rtf1 Usher}");
    const FreeTextRenameResult foreign =
        renameInFreeText(store, kKey, QStringLiteral("Usher"), QStringLiteral("Lowe"), {});
    // A store without the envelope is not ours: the rename is skipped and its bytes stay
    // untouched.
    QVERIFY(foreign.skipped);
    QCOMPARE(readFileBytes(store).value(), std::string("{\\rtf1 Usher}"));

    const std::string ours = makeStore(QStringLiteral("!Alport!\nNothing here.\n!Z!"), QString());
    writeBytes(store, ours);
    const FreeTextRenameResult none =
        renameInFreeText(store, kKey, QStringLiteral("Usher"), QStringLiteral("Lowe"), {});
    // Our store with no mention of the old name is neither written nor skipped, and its bytes stay
    // the same.
    QVERIFY(!none.written && !none.skipped);
    QCOMPARE(none.replacements, 0);
    QCOMPARE(readFileBytes(store).value(), ours);
}

// A store cut short (its RTF ends inside a group) would be written back with only what
// could be read: it is left as it is, and the rename says why.
void FreeTextRenameTest::aStoreNotReadCompletelyIsNotWritten() {
    QTemporaryDir dir;
    const std::filesystem::path store = dir.filePath(QStringLiteral("VELM.rtf")).toStdString();
    // The store is opened to get its raw RTF, which is cut before "Alport" and sealed again, so
    // the stored RTF ends inside a group.
    const std::string whole =
        openEnvelope(makeStore(QStringLiteral("!Usher!\nUsher.\n!Z!\n!Alport!\nText.\n!Z!"),
                               QStringLiteral("Text")),
                     kKey)
            .value();
    const std::string cut = sealEnvelope(whole.substr(0, whole.find("Alport")), kKey);
    writeBytes(store, cut);
    const FreeTextRenameResult result =
        renameInFreeText(store, kKey, QStringLiteral("Usher"), QStringLiteral("Lowe"), {});
    // The rename refuses to write, its error gives the reason, and the file keeps the cut bytes.
    QVERIFY(!result.written);
    QCOMPARE(result.error, std::string("VELM.rtf was not read completely (it ends inside a "
                                       "group), so it is not written"));
    QCOMPARE(readFileBytes(store).value(), cut);
}

} // namespace velm

VELM_QTEST_MAIN(velm::FreeTextRenameTest)
#include "free_text_rename_test.moc"
