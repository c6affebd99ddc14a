#include "help_viewer.h"

#include "chm_archive.h"
#include "help_browser.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace velm {

namespace {

constexpr int kLocalRole = Qt::UserRole;
constexpr int kZoomStep = 1; // points per step of the text size

} // namespace

HelpViewer::HelpViewer(std::unique_ptr<ChmArchive> archive, QWidget* parent)
    : QMainWindow(parent, Qt::Window), archive_(std::move(archive)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("VELM Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open help window never keeps the program running once its own windows are gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    setupControls();
    fillContents();
    fillIndex();
    resize(1000, 700);
}

HelpViewer::~HelpViewer() = default;

QString HelpViewer::filePath() const {
    return archive_->filePath();
}

void HelpViewer::setupControls() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);

    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("helpTabs"));
    contents_ = new QTreeWidget(tabs_);
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setHeaderHidden(true);
    contents_->setColumnCount(1);
    contents_->setUniformRowHeights(true);
    contents_->header()->setStretchLastSection(true);

    tabs_->addTab(contents_, QStringLiteral("&Contents"));
    tabs_->addTab(createIndexPage(tabs_), QStringLiteral("&Index"));

    browser_ = new HelpBrowser(*archive_, splitter);

    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 700});
    setCentralWidget(splitter);

    auto* toolBar = addToolBar(QStringLiteral("Navigation"));
    toolBar->setObjectName(QStringLiteral("helpToolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    backAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                     QStringLiteral("&Back"), browser_, &QTextBrowser::backward);
    backAction_->setObjectName(QStringLiteral("backAction"));
    backAction_->setShortcut(QKeySequence::Back);
    backAction_->setToolTip(QStringLiteral("Back to the page shown before (Alt+Left)"));
    backAction_->setEnabled(false);

    forwardAction_ =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                           QStringLiteral("&Forward"), browser_, &QTextBrowser::forward);
    forwardAction_->setObjectName(QStringLiteral("forwardAction"));
    forwardAction_->setShortcut(QKeySequence::Forward);
    forwardAction_->setToolTip(QStringLiteral("Forward again (Alt+Right)"));
    forwardAction_->setEnabled(false);

    homeAction_ = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                     QStringLiteral("&Home"), this, &HelpViewer::goHome);
    homeAction_->setObjectName(QStringLiteral("homeAction"));
    homeAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    homeAction_->setToolTip(QStringLiteral("The first page of the help (Alt+Home)"));

    toolBar->addSeparator();
    auto* larger = toolBar->addAction(QStringLiteral("&Larger Text"), this,
                                      [this] { browser_->zoomIn(kZoomStep); });
    larger->setObjectName(QStringLiteral("largerTextAction"));
    larger->setShortcuts(QKeySequence::ZoomIn);
    larger->setToolTip(QStringLiteral("Larger text (Ctrl++)"));
    auto* smaller = toolBar->addAction(QStringLiteral("&Smaller Text"), this,
                                       [this] { browser_->zoomOut(kZoomStep); });
    smaller->setObjectName(QStringLiteral("smallerTextAction"));
    smaller->setShortcuts(QKeySequence::ZoomOut);
    smaller->setToolTip(QStringLiteral("Smaller text (Ctrl+-)"));

    connect(browser_, &QTextBrowser::backwardAvailable, backAction_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardAction_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::markCurrentPage);
    connect(contents_, &QTreeWidget::itemClicked, this, &HelpViewer::openContentsEntry);
    connect(contents_, &QTreeWidget::itemActivated, this, &HelpViewer::openContentsEntry);
}

void HelpViewer::fillContents() {
    std::vector<QTreeWidgetItem*> parents; // parents[k]: the last entry of level k
    for (const auto& entry : archive_->contents()) {
        const auto level = static_cast<std::size_t>(entry.level);
        if (parents.size() > level)
            parents.resize(level);
        QTreeWidgetItem* item =
            parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
        item->setData(0, kLocalRole, entry.local);
        item->setToolTip(0, item->text(0));
        parents.push_back(item);
    }
    contents_->expandAll();
}

QWidget* HelpViewer::createIndexPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    indexFilter_ = new QLineEdit(page);
    indexFilter_->setObjectName(QStringLiteral("helpIndexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("Type a keyword"));
    indexFilter_->setClearButtonEnabled(true);
    index_ = new QListWidget(page);
    index_->setObjectName(QStringLiteral("helpIndex"));
    index_->setUniformItemSizes(true);
    layout->addWidget(indexFilter_);
    layout->addWidget(index_);

    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpViewer::findKeyword);
    connect(indexFilter_, &QLineEdit::returnPressed, this, &HelpViewer::openFoundKeyword);
    connect(index_, &QListWidget::itemClicked, this, &HelpViewer::openIndexEntry);
    connect(index_, &QListWidget::itemActivated, this, &HelpViewer::openIndexEntry);
    return page;
}

void HelpViewer::fillIndex() {
    auto entries = archive_->index();
    // Sorted as a reader expects, without regard to letter case.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (const auto& entry : entries) {
        if (entry.name.isEmpty() || entry.local.isEmpty())
            continue;
        auto* item = new QListWidgetItem(entry.name, index_);
        item->setData(kLocalRole, entry.local);
    }
    // Without an index the tab would only puzzle the reader.
    tabs_->setTabVisible(1, index_->count() > 0);
}

void HelpViewer::findKeyword(const QString& text) {
    // Like the index of a printed book: the first keyword that begins with the text.
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return;
    for (int row = 0; row < index_->count(); ++row) {
        if (index_->item(row)->text().startsWith(wanted, Qt::CaseInsensitive)) {
            index_->setCurrentRow(row);
            index_->scrollToItem(index_->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpViewer::openFoundKeyword() {
    openIndexEntry(index_->currentItem());
}

void HelpViewer::openIndexEntry(QListWidgetItem* item) {
    if (!item)
        return;
    const QString local = item->data(kLocalRole).toString();
    if (!local.isEmpty())
        showPage(local);
}

void HelpViewer::showPage(const QString& archivePath) {
    browser_->setSource(HelpBrowser::urlForPage(archivePath));
}

void HelpViewer::goHome() {
    showPage(archive_->defaultPage());
}

void HelpViewer::openContentsEntry(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString local = item->data(0, kLocalRole).toString();
    if (!local.isEmpty())
        showPage(local);
}

void HelpViewer::markCurrentPage(const QUrl& url) {
    // Select the contents entry of the page shown, the one with the same anchor if any.
    QTreeWidgetItem* samePage = nullptr;
    QTreeWidgetItem* sameAnchor = nullptr;
    for (QTreeWidgetItemIterator it(contents_); *it && !sameAnchor; ++it) {
        const QUrl entry = HelpBrowser::urlForPage((*it)->data(0, kLocalRole).toString());
        if (entry.path().compare(url.path(), Qt::CaseInsensitive) != 0)
            continue;
        if (!samePage)
            samePage = *it;
        if (entry.fragment() == url.fragment())
            sameAnchor = *it;
    }
    QTreeWidgetItem* match = sameAnchor ? sameAnchor : samePage;
    const QSignalBlocker blocker(contents_);
    if (match) {
        contents_->setCurrentItem(match);
        contents_->scrollToItem(match);
    } else {
        contents_->clearSelection();
    }
}

void HelpViewer::attachTo(QWidget* host) {
    QWidget* window = host ? host->window() : nullptr;
    if (window == this)
        return;
    if (host_ == window && parentWidget() == window)
        return;
    if (host_)
        host_->removeEventFilter(this);
    host_ = window;
    if (parentWidget() != window) {
        const QByteArray geometry = saveGeometry();
        const bool wasVisible = isVisible();
        setParent(window, windowFlags() | Qt::Window);
        restoreGeometry(geometry);
        if (wasVisible)
            show();
    }
    if (window)
        window->installEventFilter(this);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    // When the window the help belongs to closes, the help moves to the window below it
    // instead of closing with it.
    if (watched == host_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* below = host_->parentWidget() ? host_->parentWidget()->window() : nullptr;
        attachTo(below);
    }
    return QMainWindow::eventFilter(watched, event);
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace velm
