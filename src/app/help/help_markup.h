#pragma once
// Small, tolerant readers for the markup found inside a help file: the sitemap format of
// its table of contents and the title of a page. Both take bytes from outside and never
// trust them: sizes, depths and entry counts are bounded.

#include <QByteArray>
#include <QString>

#include <vector>

namespace velm {

struct ContentsEntry {
    int level = 0; // 0 for a top-level entry, 1 for its children, ...
    QString name;  // the caption shown in the contents list
    QString local; // the page it opens, relative to the archive root, may carry "#anchor"
};

inline constexpr int kMaxContentsLevel = 16;
inline constexpr std::size_t kMaxContentsEntries = 5000;

// Reads a table of contents in sitemap form (nested <UL> lists of <LI><OBJECT
// type="text/sitemap"> with "Name" and "Local" parameters).
std::vector<ContentsEntry> parseSitemap(const QByteArray& data);

// The text of a page's <title>, with entities decoded and white space simplified; empty
// when the page has none.
QString htmlTitle(const QByteArray& page);

// Decodes the character entities of an attribute value or a title.
QString decodeEntities(const QString& text);

} // namespace velm
