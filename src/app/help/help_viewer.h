#pragma once
// The help window itself: contents list on the left, the page on the right, back,
// forward and home on a tool bar. Its caption is "VELM Help".

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <memory>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace velm {

class ChmArchive;
class HelpBrowser;

class HelpViewer : public QMainWindow {
    Q_OBJECT

  public:
    explicit HelpViewer(std::unique_ptr<ChmArchive> archive, QWidget* parent = nullptr);
    ~HelpViewer() override;

    QString filePath() const;
    HelpBrowser* browser() const { return browser_; }
    QTreeWidget* contentsList() const { return contents_; }

    // Shows the page, an archive path that may carry "#anchor".
    void showPage(const QString& archivePath);

    // Makes `host` (the window the user asked from) the window this one belongs to.
    void attachTo(QWidget* host);

  public slots:
    void goHome();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private slots:
    void openContentsEntry(QTreeWidgetItem* item);
    void markCurrentPage(const QUrl& url);

  private:
    void setupControls();
    void fillContents();

    std::unique_ptr<ChmArchive> archive_;
    HelpBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* homeAction_ = nullptr;
    QPointer<QWidget> host_;
};

} // namespace velm
