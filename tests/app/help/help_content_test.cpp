// The content of the compiled VELM.chm of this build: its table of contents names the
// pages a user looks for, every entry and every link leads to a page (and anchor) that
// exists, page titles agree with the contents, and every source page made it in.

#include "chm_archive.h"
#include "help_markup.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace velm {
namespace {

// Each test gets a fresh archive opened from the built help file, so one test's reads cannot
// affect another's. A fatal assertion in SetUp stops gtest from running the test body, so every
// test may assume that archive_ is open and that contents_ holds at least one entry.
class HelpContent : public ::testing::Test {
  protected:
    void SetUp() override {
        QString error;
        // The archive explains a failed open through `error`, and that sentence becomes the
        // assertion message.
        archive_ = ChmArchive::open(QStringLiteral(VELM_HELP_CHM), &error);
        ASSERT_TRUE(archive_) << error.toStdString();
        contents_ = archive_->contents();
        ASSERT_FALSE(contents_.empty());
    }

    // A page that is absent from the archive reads as an empty string, so a caller that searches
    // it finds nothing and does not need to check for absence.
    QString page(const QString& path) const {
        const auto bytes = archive_->read(path);
        return bytes ? QString::fromUtf8(*bytes) : QString();
    }

    // True when `path` ("/a.htm") exists and, if `anchor` is given, holds that anchor.
    bool resolves(const QString& path, const QString& anchor) const {
        // Existence is checked first, so an anchor is never looked for in the empty text that
        // page() returns for a missing file.
        if (!archive_->contains(path))
            return false;
        if (anchor.isEmpty())
            return true;
        // The pattern accepts name="x" or id="x" with spaces around '=', and only in double
        // quotes. escape() makes characters such as '.' in the anchor literal, so "thresholds"
        // matches `id = "thresholds"` but not `id="thresholdsX"`.
        const QRegularExpression target(
            QStringLiteral(R"re((name|id)\s*=\s*"%1")re").arg(QRegularExpression::escape(anchor)));
        return target.match(page(path)).hasMatch();
    }

    // The archive is opened in SetUp, and the fixture owns it until the test ends.
    std::unique_ptr<ChmArchive> archive_;
    // The table of contents, in the order the archive gives it. SetUp ensures it is never empty.
    std::vector<ContentsEntry> contents_;
};

// Each expected title is looked up by its exact name and must point at the given page or anchor at
// the given nesting depth. Only the first entry's position is checked, so entries may be added or
// reordered.
TEST_F(HelpContent, ContentsNameTheExpectedPages) {
    const struct {
        int level;
        const char* name;
        const char* local;
    } expected[] = {
        {0, "Welcome to VELM", "welcome.htm"},
        {1, "What VELM is not", "welcome.htm#notfor"},
        {0, "Diagnosing a patient", "diagnosing.htm"},
        {1, "The questioning screen", "questioning.htm"},
        {2, "Question thresholds", "questioning.htm#thresholds"},
        {1, "Answering questions", "answering.htm"},
        {1, "Profile questions", "profile.htm"},
        {1, "Reading the final diagnosis", "result.htm"},
        {1, "The syndromes list", "syndromes.htm"},
        {1, "A syndrome's findings", "editor.htm"},
        {1, "Adding findings and the dictionary", "dictionary.htm"},
        {1, "References", "references.htm"},
        {1, "Pictures", "pictures.htm"},
        {1, "Free text", "freetext.htm"},
        {1, "Merging two databases", "merging.htm"},
        {0, "Files, backups and safety", "files.htm"},
        {0, "Keyboard and the help window", "keyboard.htm"},
    };
    for (const auto& e : expected) {
        // find_if stops at the first entry with the name, so a later duplicate of that name is not
        // checked here.
        const auto it = std::find_if(contents_.begin(), contents_.end(), [&](const auto& entry) {
            return entry.name == QString::fromUtf8(e.name);
        });
        // ASSERT rather than EXPECT, because `it` is dereferenced on the next lines and must not
        // be end().
        ASSERT_NE(it, contents_.end()) << e.name;
        EXPECT_EQ(it->local, QString::fromUtf8(e.local)) << e.name;
        EXPECT_EQ(it->level, e.level) << e.name;
    }
    // The first entry must be the welcome page.
    EXPECT_EQ(contents_.front().local, QStringLiteral("welcome.htm"));
}

TEST_F(HelpContent, EveryContentsEntryLeadsToAnExistingPageAndAnchor) {
    for (const auto& entry : contents_) {
        // An entry without a target fails here, so this help may not contain folders without
        // pages.
        ASSERT_FALSE(entry.local.isEmpty()) << entry.name.toStdString();
        // section(u'#', 0, 0) gives the text before the first '#', and section(u'#', 1) gives the
        // text after it. "welcome.htm#notfor" becomes page "welcome.htm" and anchor "notfor".
        // "files.htm" gives an empty anchor, so only the page's existence is checked.
        const QString path = ChmArchive::normalisePath(entry.local.section(u'#', 0, 0));
        EXPECT_TRUE(resolves(path, entry.local.section(u'#', 1)))
            << entry.name.toStdString() << " -> " << entry.local.toStdString();
    }
}

TEST_F(HelpContent, PageTitlesMatchTheirContentsEntries) {
    // An entry that names a whole page (no anchor) carries the page's own title.
    int pages = 0;
    for (const auto& entry : contents_) {
        // Anchored entries name part of a page, so their text need not match the page title.
        if (entry.local.contains(u'#'))
            continue;
        const auto bytes = archive_->read(entry.local);
        ASSERT_TRUE(bytes) << entry.local.toStdString();
        EXPECT_EQ(htmlTitle(*bytes), entry.name) << entry.local.toStdString();
        ++pages;
    }
    // The expected list above has fifteen entries without an anchor, exactly the upper bound, so
    // another whole-page entry fails this test unless the bound is raised.
    EXPECT_GE(pages, 8);
    EXPECT_LE(pages, 15);
}

// Index keywords use the same path-and-anchor form as contents entries and are checked the same
// way. At least twenty are required.
TEST_F(HelpContent, EveryIndexKeywordLeadsToAnExistingPageAndAnchor) {
    const auto index = archive_->index();
    ASSERT_GE(index.size(), 20u);
    for (const auto& entry : index) {
        const QString path = ChmArchive::normalisePath(entry.local.section(u'#', 0, 0));
        EXPECT_TRUE(resolves(path, entry.local.section(u'#', 1)))
            << entry.name.toStdString() << " -> " << entry.local.toStdString();
    }
}

TEST_F(HelpContent, EveryLinkAndPictureOfEveryPageResolves) {
    // The pattern captures the double-quoted value of href or src in any letter case. \b requires
    // a word boundary before the attribute name.
    const QRegularExpression reference(QStringLiteral(R"re(\b(href|src)\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    for (const QString& file : archive_->files()) {
        if (!file.endsWith(QLatin1String(".htm")))
            continue;
        const QUrl base(QStringLiteral("chm:") + file);
        auto it = reference.globalMatch(page(file));
        while (it.hasNext()) {
            const auto match = it.next();
            const QUrl target = base.resolved(QUrl(match.captured(2)));
            ASSERT_EQ(target.scheme(), QStringLiteral("chm"))
                << file.toStdString()
                << ": the help links only to its own pages: " << match.captured(2).toStdString();
            EXPECT_TRUE(resolves(target.path(), target.fragment()))
                << file.toStdString() << ": " << match.captured(2).toStdString();
            ++links;
        }
    }
    // Requiring more than fifty links keeps a broken pattern, which would match nothing, from
    // passing.
    EXPECT_GT(links, 50);
}

TEST_F(HelpContent, EverySourcePageAndPictureIsCompiledIn) {
    // Only the top level of the sources and its images folder are listed; subfolders are not
    // searched.
    const QDir sources(QStringLiteral(VELM_HELP_SOURCES));
    QStringList expected;
    for (const QString& name :
         sources.entryList({QStringLiteral("*.htm"), QStringLiteral("*.css")}))
        expected << QStringLiteral("/") + name;
    for (const QString& name :
         QDir(sources.filePath(QStringLiteral("images"))).entryList({QStringLiteral("*.png")}))
        expected << QStringLiteral("/images/") + name;
    // Guards against a wrong sources path, which would list nothing and let the loop pass without
    // checking anything.
    ASSERT_FALSE(expected.isEmpty());
    const QStringList files = archive_->files();
    for (const QString& name : expected)
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
}

TEST_F(HelpContent, PagesCarryTheSampleContentWarningAndTheProgramsOwnWords) {
    // The help must warn that the shipped knowledge base is not for clinical use, and
    // must name controls and replies with the program's own captions.
    const struct {
        const char* page;
        const char* text;
    } cases[] = {
        {"/welcome.htm", "not been validated"},
        {"/diagnosing.htm", "Syndromes in the selected Finding/s"},
        {"/diagnosing.htm", "Go to Compute?"},
        {"/questioning.htm", "Lowest findings percentage for questioning"},
        {"/answering.htm", "INCORRECT ENTERY..."},
        {"/result.htm", "THE MOST LIKELY DIAGNOSIS IS:"},
        {"/merging.htm", "expert.bk1"},
        {"/files.htm", "VELM_HOME"},
    };
    // Each case is a plain substring search of the decoded page, so the text must appear literally
    // in the source, not split by markup.
    for (const auto& c : cases)
        EXPECT_TRUE(page(QString::fromUtf8(c.page)).contains(QString::fromUtf8(c.text)))
            << c.page << " lacks " << c.text;
}

} // namespace
} // namespace velm
