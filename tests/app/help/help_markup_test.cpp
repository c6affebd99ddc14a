// The readers of the markup inside a help file: the table of contents in sitemap form,
// page titles and character entities. Their input comes from a file, so malformed and
// oversized input must give a sensible, bounded result.

#include "help_markup.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

// The arguments are pasted in raw, so a name must already be entity-encoded, as in "One &amp; a
// half".
QByteArray sitemapItem(const char* name, const char* local) {
    return QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

// Each <UL> opened after the first goes one level deeper, and each </UL> comes back up. "Two"
// returns to level 0 after two closes. The site-properties object is not of type text/sitemap, so
// it yields no entry, which leaves exactly four.
TEST(Sitemap, ReadsNestedEntriesWithTheirLevels) {
    const QByteArray data = "<HTML><BODY><OBJECT type=\"text/site properties\">"
                            "<param name=\"Window Styles\" value=\"0x800025\"></OBJECT><UL>" +
                            sitemapItem("One", "one.htm") + "<UL>" +
                            sitemapItem("One &amp; a half", "one.htm#half") + "<UL>" +
                            sitemapItem("Deep", "deep.htm") + "</UL></UL>" +
                            sitemapItem("Two", "two.htm") + "</UL></BODY></HTML>";
    const auto entries = parseSitemap(data);
    ASSERT_EQ(entries.size(), 4u);
    const struct {
        int level;
        const char* name;
        const char* local;
    } expected[] = {{0, "One", "one.htm"},
                    {1, "One & a half", "one.htm#half"},
                    {2, "Deep", "deep.htm"},
                    {0, "Two", "two.htm"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].level, expected[i].level) << i;
        EXPECT_EQ(entries[i].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(entries[i].local, QString::fromUtf8(expected[i].local)) << i;
    }
}

TEST(Sitemap, ToleratesTheVariantsHandWrittenFilesUse) {
    // Lower-case tags, single quotes, unquoted values, parameters in any order, a folder
    // without a page, white space around names.
    const QByteArray data = "<ul><li><object TYPE='text/sitemap'><PARAM value='a.htm' "
                            "name='Local'><param name=Name value=Alpha></object>"
                            "<li><object type=\"text/sitemap\"><param name=\"Name\" "
                            "value=\"  Folder   only \"></object></ul>";
    // White space inside the name is collapsed to single spaces and trimmed at both ends, as "
    // Folder   only " becoming "Folder only" shows.
    const auto entries = parseSitemap(data);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(entries[0].local, QStringLiteral("a.htm"));
    EXPECT_EQ(entries[1].name, QStringLiteral("Folder only"));
    EXPECT_TRUE(entries[1].local.isEmpty());
}

TEST(Sitemap, KeepsLevelsConsistentWhateverTheNesting) {
    // Opening lists without entries would leave a child two levels below its parent; a
    // stray closing tag must not make levels negative.
    const QByteArray data = "</UL></UL>" + sitemapItem("Top", "t.htm") + "<UL><UL><UL>" +
                            sitemapItem("Child", "c.htm") + "</UL></UL></UL></UL></UL>" +
                            sitemapItem("After", "a.htm");
    // The two leading closes leave "Top" at 0. Three opens put "Child" at 1, one below "Top" and
    // not 3. The five closes bring "After" back to 0, not to a negative level.
    const auto entries = parseSitemap(data);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, 0);
    EXPECT_EQ(entries[1].level, 1);
    EXPECT_EQ(entries[2].level, 0);
}

TEST(Sitemap, BoundsDepthAndEntryCount) {
    QByteArray deep;
    // Two hundred nested lists, each holding an entry, exceed any limit on depth. Every entry's
    // level must still be capped.
    for (int i = 0; i < 200; ++i)
        deep += "<UL>" + sitemapItem("x", "x.htm");
    for (const auto& entry : parseSitemap(deep))
        EXPECT_LE(entry.level, kMaxContentsLevel);

    QByteArray many = "<UL>";
    for (std::size_t i = 0; i < kMaxContentsEntries + 100; ++i)
        many += sitemapItem("x", "x.htm");
    // The entries beyond the limit are dropped, not reported as an error: exactly
    // kMaxContentsEntries come back.
    EXPECT_EQ(parseSitemap(many).size(), kMaxContentsEntries);
}

TEST(Sitemap, GivesNothingForGarbage) {
    // Empty input, unterminated tags, and ten thousand 0xff bytes must each yield no entries and
    // must not hang or crash.
    EXPECT_TRUE(parseSitemap({}).empty());
    EXPECT_TRUE(parseSitemap("<<<>>> <OBJECT <param name=").empty());
    EXPECT_TRUE(parseSitemap(QByteArray(10000, '\xff')).empty());
}

TEST(HtmlTitle, ReadsTheTitleOfAPage) {
    const struct {
        const char* page;
        const char* title;
    } cases[] = {
        {"<html><head><title>Welcome to VELM</title></head></html>", "Welcome to VELM"},
        {"<HTML><HEAD><TITLE>Pictures</TITLE>", "Pictures"},
        {"<title lang=\"en\">\n  A syndrome&#39;s\n findings </title>", "A syndrome's findings"},
        {"<title>Files &amp; backups</title>", "Files & backups"},
        {"<html><body>no title</body></html>", ""},
        {"<title>never closed", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlTitle(c.page), QString::fromUtf8(c.title)) << c.page;
}

TEST(HtmlTitle, ReadsUtf8AndSingleByteText) {
    // The UTF-8 bytes for é and the single byte 0xE9 both give U+00E9, so a title that is not
    // valid UTF-8 is read as single-byte text.
    EXPECT_EQ(htmlTitle("<title>Caf\xc3\xa9</title>"), QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(htmlTitle("<title>Caf\xe9</title>"), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST(Entities, DecodesKnownAndKeepsTheRest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#233;", "\xc3\xa9"},
        {"&unknown; stays", "&unknown; stays"},
        {"&#0; &#xD800; &#x110000; stay", "&#0; &#xD800; &#x110000; stay"},
        {"no entity & here", "no entity & here"},
        {"&amp", "&amp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
} // namespace velm
