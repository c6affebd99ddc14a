#include "help_browser.h"

#include "chm_archive.h"

#include <QDesktopServices>
#include <QTextDocument>

namespace velm {

namespace {

QString missingPage(const QString& path) {
    return QStringLiteral("<html><head><title>Page not found</title></head><body>"
                          "<h1>Page not found</h1><p>The help file has no page "
                          "\"%1\".</p></body></html>")
        .arg(path.toHtmlEscaped());
}

} // namespace

HelpBrowser::HelpBrowser(const ChmArchive& archive, QWidget* parent)
    : QTextBrowser(parent), archive_(archive) {
    setObjectName(QStringLiteral("helpBrowser"));
    // Links are followed here rather than by QTextBrowser, which would hand every
    // address with a scheme of its own, the archive's included, to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

void HelpBrowser::followLink(const QUrl& url) {
    const QUrl target = url.isRelative() ? source().resolved(url) : url;
    if (target.scheme() == QLatin1String(kScheme)) {
        setSource(target);
        return;
    }
    // Web and mail addresses open in the user's own programs; anything else (local
    // files, scripts) is not followed.
    const QString scheme = target.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto")
        QDesktopServices::openUrl(target);
}

QUrl HelpBrowser::urlForPage(const QString& archivePath) {
    const QString page = archivePath.section(u'#', 0, 0);
    const QString anchor = archivePath.section(u'#', 1);
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setPath(ChmArchive::normalisePath(page));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Relative names (pictures, style sheets) resolve against the page shown.
    QUrl url = name;
    if (url.isRelative()) {
        const QUrl base = source().isValid() && !source().isRelative()
                              ? source()
                              : QUrl(QString::fromLatin1(kScheme) + QStringLiteral(":/"));
        url = base.resolved(name);
    }
    // Only the archive is a source: a link or picture elsewhere shows nothing.
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    const QString path = url.path();
    const auto data = archive_.read(path);
    switch (type) {
    case QTextDocument::HtmlResource:
        if (!data)
            return missingPage(path);
        return *data;
    case QTextDocument::StyleSheetResource:
        return data ? QString::fromUtf8(*data) : QString();
    case QTextDocument::ImageResource:
        return data ? QVariant(*data) : QVariant();
    default:
        return data ? QVariant(*data) : QVariant();
    }
}

} // namespace velm
