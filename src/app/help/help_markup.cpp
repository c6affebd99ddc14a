#include "help_markup.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace velm {

namespace {

constexpr qsizetype kMaxMarkupSize = 4 * 1024 * 1024;

// Help sources are UTF-8 or, in older files, a single-byte character set.
QString decodeText(const QByteArray& data) {
    const QByteArray bytes = data.left(kMaxMarkupSize);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QString attribute(const QString& attributes, const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(
        R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    auto it = pattern.globalMatch(attributes);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int group = 2; group <= 4; ++group) {
            if (match.capturedStart(group) >= 0)
                return decodeEntities(match.captured(group));
        }
    }
    return {};
}

} // namespace

QString decodeEntities(const QString& text) {
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString body = match.captured(1);
        char32_t code = 0;
        if (body.startsWith(u"#x") || body.startsWith(u"#X"))
            code = body.mid(2).toUInt(nullptr, 16);
        else if (body.startsWith(u'#'))
            code = body.mid(1).toUInt();
        else if (body == u"amp")
            code = '&';
        else if (body == u"lt")
            code = '<';
        else if (body == u"gt")
            code = '>';
        else if (body == u"quot")
            code = '"';
        else if (body == u"apos")
            code = '\'';
        else if (body == u"nbsp")
            code = 0xA0;
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += match.captured(0); // unknown or invalid: keep as written
            continue;
        }
        out += QString::fromUcs4(&code, 1);
    }
    out += QStringView(text).mid(last);
    return out;
}

std::vector<ContentsEntry> parseSitemap(const QByteArray& data) {
    const QString text = decodeText(data);
    static const QRegularExpression tag(
        QStringLiteral(R"re(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)re"),
        QRegularExpression::CaseInsensitiveOption);

    std::vector<ContentsEntry> entries;
    int depth = 0; // number of open <UL>
    bool inSitemapObject = false;
    ContentsEntry current;

    auto it = tag.globalMatch(text);
    while (it.hasNext() && entries.size() < kMaxContentsEntries) {
        const auto match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        if (name == u"ul") {
            depth = closing ? qMax(0, depth - 1) : qMin(depth + 1, kMaxContentsLevel + 1);
        } else if (name == u"object") {
            if (!closing) {
                inSitemapObject = attribute(attributes, QStringLiteral("type"))
                                      .compare(u"text/sitemap", Qt::CaseInsensitive) == 0;
                current = ContentsEntry{};
                current.level = qBound(0, depth - 1, kMaxContentsLevel);
            } else if (inSitemapObject) {
                inSitemapObject = false;
                if (!current.name.isEmpty() || !current.local.isEmpty())
                    entries.push_back(current);
            }
        } else if (name == u"param" && inSitemapObject) {
            const QString param = attribute(attributes, QStringLiteral("name"));
            const QString value = attribute(attributes, QStringLiteral("value"));
            if (param.compare(u"Name", Qt::CaseInsensitive) == 0 && current.name.isEmpty())
                current.name = value.simplified();
            else if (param.compare(u"Local", Qt::CaseInsensitive) == 0 && current.local.isEmpty())
                current.local = value.trimmed();
        }
    }
    // A child never sits more than one level below the entry before it.
    int previous = -1;
    for (auto& entry : entries) {
        entry.level = qMin(entry.level, previous + 1);
        previous = entry.level;
    }
    return entries;
}

QString htmlTitle(const QByteArray& page) {
    static const QRegularExpression title(
        QStringLiteral(R"re(<\s*title[^>]*>(.*?)<\s*/\s*title\s*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto match = title.match(decodeText(page));
    if (!match.hasMatch())
        return {};
    return decodeEntities(match.captured(1)).simplified();
}

} // namespace velm
