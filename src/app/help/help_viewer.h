#pragma once
// The help window itself: contents and keyword index on the left, the page on the right,
// back, forward and home on a tool bar. Its caption is "VELM Help".

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <memory>

class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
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
    QListWidget* indexList() const { return index_; }
    QLineEdit* indexFilter() const { return indexFilter_; }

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
    void openIndexEntry(QListWidgetItem* item);
    void findKeyword(const QString& text);
    void openFoundKeyword();
    void markCurrentPage(const QUrl& url);

  private:
    void setupControls();
    void fillContents();
    void fillIndex();
    QWidget* createIndexPage(QWidget* parent);

    std::unique_ptr<ChmArchive> archive_;
    HelpBrowser* browser_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* homeAction_ = nullptr;
    QPointer<QWidget> host_;
};

} // namespace velm
