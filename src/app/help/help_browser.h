#pragma once
// A text browser that takes its pages, pictures and style sheets from a help archive.
// Pages are addressed as "chm:/page.htm"; relative links and anchors resolve against the
// page shown. Nothing outside the archive is ever read.

#include <QTextBrowser>

namespace velm {

class ChmArchive;

class HelpBrowser : public QTextBrowser {
    Q_OBJECT

  public:
    static constexpr const char* kScheme = "chm";

    HelpBrowser(const ChmArchive& archive, QWidget* parent = nullptr);

    // The address of a page of the archive: "chm:/a.htm" for "a.htm" or "/a.htm#x".
    static QUrl urlForPage(const QString& archivePath);

    QVariant loadResource(int type, const QUrl& name) override;

  private slots:
    void followLink(const QUrl& url);

  private:
    const ChmArchive& archive_;
};

} // namespace velm
