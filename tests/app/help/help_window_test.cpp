// The help window on the offscreen platform: it opens on the default page, follows
// internal links and contents entries, loads pictures and the style sheet from the help
// file, reuses one window per file, survives the window it was opened from, and refuses
// missing or damaged files with a sentence.

#include "help_browser.h"
#include "help_viewer.h"
#include "help_window.h"
#include "qtest_group.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

using namespace velm;

namespace {

// The path of the help file compiled by this build, given by the build system.
const QString kHelpFile = QStringLiteral(VELM_HELP_CHM);

// Every top-level HelpViewer counts, visible or not. The tests use this count as the number of
// open help windows.
QList<HelpViewer*> openViewers() {
    QList<HelpViewer*> viewers;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(widget))
            viewers << viewer;
    }
    return viewers;
}

// The centre of the first link in the page shown whose target is `href`.
std::optional<QPoint> linkPosition(QTextBrowser* browser, const QString& href) {
    // The loop walks every fragment of every block and compares the href as written in the page,
    // not as resolved. As a side effect it moves the browser's cursor to the middle of the link
    // and scrolls it into view, so the returned point lies inside the viewport and a click there
    // hits the link. It returns nullopt when no fragment has that href.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            return browser->cursorRect(cursor).center();
        }
    }
    return std::nullopt;
}

QTreeWidgetItem* contentsItem(QTreeWidget* tree, const QString& text) {
    // The search matches exact text at any depth, and the first match wins when titles repeat.
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// Each private slot is one test. cleanup() runs after every test, so each test starts with no help
// window open.
class HelpWindowTest : public QObject {
    Q_OBJECT

  private:
    // This returns null when opening fails, with the reason logged, or when the number of open
    // viewers is not exactly one. A test that opens a second window therefore fails here.
    HelpViewer* openViewer(QWidget* parent = nullptr) {
        QString error;
        if (!openHelpWindow(parent, kHelpFile, &error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        const auto viewers = openViewers();
        return viewers.size() == 1 ? viewers.first() : nullptr;
    }

  private slots:
    void cleanup() {
        // Deleting directly, rather than by deleteLater, ensures the next test's openViewer() no
        // longer finds these windows.
        for (HelpViewer* viewer : openViewers())
            delete viewer;
    }

    // The window opens on welcome.htm, selects its contents entry, and nests "Question thresholds"
    // under its page's entry.
    void showsTheDefaultPageWithItsContents() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("VELM Help"));
        QCOMPARE(viewer->browser()->source(), QUrl(QStringLiteral("chm:/welcome.htm")));
        QCOMPARE(viewer->browser()->documentTitle(), QStringLiteral("Welcome to VELM"));
        QVERIFY(viewer->browser()->toPlainText().contains(QStringLiteral("not been validated")));

        QTreeWidget* tree = viewer->contentsList();
        QVERIFY(tree->topLevelItemCount() >= 4);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Welcome to VELM"));
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Welcome to VELM"));
        QTreeWidgetItem* thresholds = contentsItem(tree, QStringLiteral("Question thresholds"));
        QVERIFY(thresholds);
        QCOMPARE(thresholds->parent()->text(0), QStringLiteral("The questioning screen"));
    }

    void followsAnInternalLinkAndGoesBackForwardAndHome() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        // The window is waited on until shown, so that geometry is valid before the mouse click
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        HelpBrowser* browser = viewer->browser();
        auto* back = viewer->findChild<QAction*>(QStringLiteral("backAction"));
        auto* forward = viewer->findChild<QAction*>(QStringLiteral("forwardAction"));
        auto* home = viewer->findChild<QAction*>(QStringLiteral("homeAction"));
        QVERIFY(back && forward && home);
        // Nothing has been visited yet, so Back starts disabled.
        QVERIFY(!back->isEnabled());

        const auto point = linkPosition(browser, QStringLiteral("diagnosing.htm"));
        QVERIFY(point);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, *point);
        // The click leads to the resolved address chm:/diagnosing.htm, and the contents tree
        // follows the new page.
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/diagnosing.htm")));
        QCOMPARE(browser->documentTitle(), QStringLiteral("Diagnosing a patient"));
        QCOMPARE(viewer->contentsList()->currentItem()->text(0),
                 QStringLiteral("Diagnosing a patient"));
        QVERIFY(back->isEnabled());

        back->trigger();
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/welcome.htm")));
        QVERIFY(forward->isEnabled());
        forward->trigger();
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/diagnosing.htm")));
        home->trigger();
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/welcome.htm")));
    }

    void followsRelativeLinksWithAnchors() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        HelpBrowser* browser = viewer->browser();
        // The page is named relatively, as a contents entry would name it.
        viewer->showPage(QStringLiteral("diagnosing.htm"));
        const auto point = linkPosition(browser, QStringLiteral("questioning.htm#thresholds"));
        QVERIFY(point);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, *point);
        // The relative href resolves against chm:/diagnosing.htm. The contents selection follows
        // the anchor to its own entry, not just the page's entry.
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/questioning.htm#thresholds")));
        QCOMPARE(viewer->contentsList()->currentItem()->text(0),
                 QStringLiteral("Question thresholds"));

        // A link to an anchor of the same page.
        viewer->showPage(QStringLiteral("diagnosing.htm"));
        // An href of "#topics" keeps the current page and changes only the fragment.
        const auto local = linkPosition(browser, QStringLiteral("#topics"));
        QVERIFY(local);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, *local);
        QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/diagnosing.htm#topics")));
        QCOMPARE(viewer->contentsList()->currentItem()->text(0),
                 QStringLiteral("Choosing a topic"));
    }

    void followsNoLinkThatLeavesTheHelpFile() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        HelpBrowser* browser = viewer->browser();
        for (const QString& address :
             {QUrl::fromLocalFile(kHelpFile).toString(), QStringLiteral("javascript:alert(1)"),
              QStringLiteral("ms-its:other.chm::/page.htm")}) {
            // Emitting the signal directly skips any need for a visible link. The three addresses
            // are a local file URL of the help file itself, a script URL, and a page of another
            // help file. After each one the page must still be welcome.htm.
            emit browser->anchorClicked(QUrl(address));
            QCOMPARE(browser->source(), QUrl(QStringLiteral("chm:/welcome.htm")));
        }
    }

    void opensTheEntryChosenInTheContents() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        QTreeWidget* tree = viewer->contentsList();
        QTreeWidgetItem* item = contentsItem(tree, QStringLiteral("What VELM is not"));
        QVERIFY(item);
        // A single click and activation both open the chosen entry.
        emit tree->itemClicked(item, 0);
        QCOMPARE(viewer->browser()->source(), QUrl(QStringLiteral("chm:/welcome.htm#notfor")));
        item = contentsItem(tree, QStringLiteral("Pictures"));
        QVERIFY(item);
        emit tree->itemActivated(item, 0);
        QCOMPARE(viewer->browser()->documentTitle(), QStringLiteral("Pictures"));
    }

    void findsAndOpensAKeywordOfTheIndex() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        QListWidget* index = viewer->indexList();
        QVERIFY(index->count() >= 20);
        // Sorted as a reader expects, whatever the letter case.
        for (int row = 1; row < index->count(); ++row)
            QVERIFY(index->item(row - 1)->text().compare(index->item(row)->text(),
                                                         Qt::CaseInsensitive) <= 0);

        // Typing "thr" selects the first keyword that starts with it, and Return in the filter
        // field opens that keyword.
        QTest::keyClicks(viewer->indexFilter(), QStringLiteral("thr"));
        QVERIFY(index->currentItem());
        QCOMPARE(index->currentItem()->text(), QStringLiteral("Thresholds"));
        QTest::keyClick(viewer->indexFilter(), Qt::Key_Return);
        QCOMPARE(viewer->browser()->source(),
                 QUrl(QStringLiteral("chm:/questioning.htm#thresholds")));

        viewer->indexFilter()->clear();
        // Lower-case "velm_h" selects "VELM_HOME", so the filter ignores letter case.
        QTest::keyClicks(viewer->indexFilter(), QStringLiteral("velm_h"));
        QCOMPARE(index->currentItem()->text(), QStringLiteral("VELM_HOME"));
        emit index->itemActivated(index->currentItem());
        QCOMPARE(viewer->browser()->source(), QUrl(QStringLiteral("chm:/files.htm#home")));

        // A keyword that is not there leaves the choice as it was.
        QTest::keyClicks(viewer->indexFilter(), QStringLiteral("zzz"));
        QCOMPARE(index->currentItem()->text(), QStringLiteral("VELM_HOME"));
    }

    void loadsPicturesAndTheStyleSheetFromTheHelpFile() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        HelpBrowser* browser = viewer->browser();
        viewer->showPage(QStringLiteral("diagnosing.htm"));

        // The relative URL resolves against the current page, chm:/diagnosing.htm. The bytes must
        // begin with the PNG signature and decode to an image wider than one hundred pixels.
        const QVariant picture = browser->loadResource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("images/diagnosis-path.png")));
        QVERIFY(picture.toByteArray().startsWith("\x89PNG"));
        QImage image;
        QVERIFY(image.loadFromData(picture.toByteArray()));
        QVERIFY(image.width() > 100);

        const QString sheet =
            browser
                ->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("velm.css")))
                .toString();
        QVERIFY(sheet.contains(QStringLiteral("h1")));
        // The style sheet is applied: headings take its dark red.
        const QTextBlock heading = browser->document()->begin();
        QCOMPARE(heading.charFormat().foreground().color(), QColor(0x80, 0x00, 0x00));
    }

    void readsNothingFromOutsideTheHelpFile() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        HelpBrowser* browser = viewer->browser();
        QVERIFY(QFile::exists(kHelpFile));
        // A local file URL gives a null value, even for the help file itself.
        QVERIFY(browser->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(kHelpFile))
                    .isNull());
        // A ".." path that tries to leave the archive gives the page-not-found text, not file
        // contents.
        QVERIFY(browser
                    ->loadResource(QTextDocument::HtmlResource,
                                   QUrl(QStringLiteral("chm:/../etc/passwd")))
                    .toString()
                    .contains(QStringLiteral("Page not found")));

        viewer->showPage(QStringLiteral("no-such-page.htm"));
        QCOMPARE(browser->documentTitle(), QStringLiteral("Page not found"));
        // The not-found page names the page that was asked for.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("no-such-page.htm")));
    }

    void reusesTheWindowOpenForTheSameFile() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        viewer->showPage(QStringLiteral("pictures.htm"));
        QString error;
        // A second open of the same file succeeds without creating a window, and the existing
        // window keeps its page.
        QVERIFY(openHelpWindow(nullptr, kHelpFile, &error));
        QCOMPARE(openViewers().size(), 1);
        QCOMPARE(openViewers().first(), viewer);
        // The reader keeps the page they were reading.
        QCOMPARE(viewer->browser()->source(), QUrl(QStringLiteral("chm:/pictures.htm")));
    }

    // The viewer starts as a separate window owned by the dialog. When the dialog hides, the
    // viewer is released from it, so destroying the dialog afterwards does not destroy the viewer.
    void belongsToTheAskingWindowAndOutlivesIt() {
        auto host = std::make_unique<QDialog>();
        host->show();
        HelpViewer* viewer = openViewer(host.get());
        QVERIFY(viewer);
        QCOMPARE(viewer->parentWidget(), host.get());
        QVERIFY(viewer->isWindow());

        QPointer<HelpViewer> alive(viewer);
        host->hide();
        QVERIFY(alive);
        QVERIFY(alive->parentWidget() == nullptr);
        QVERIFY(alive->isVisible());
        host.reset();
        QVERIFY(alive);
        QCOMPARE(openViewers().size(), 1);
    }

    void makesTheTextLargerAndSmaller() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        auto* larger = viewer->findChild<QAction*>(QStringLiteral("largerTextAction"));
        auto* smaller = viewer->findChild<QAction*>(QStringLiteral("smallerTextAction"));
        QVERIFY(larger && smaller);
        const qreal before = viewer->browser()->font().pointSizeF();
        larger->trigger();
        larger->trigger();
        // Each step changes the font by one point: two steps up and one down give one point more
        // than at the start.
        QCOMPARE(viewer->browser()->font().pointSizeF(), before + 2);
        smaller->trigger();
        QCOMPARE(viewer->browser()->font().pointSizeF(), before + 1);
    }

    void escapeClosesTheWindow() {
        HelpViewer* viewer = openViewer();
        QVERIFY(viewer);
        QPointer<HelpViewer> alive(viewer);
        // Escape only hides the window at once; deletion is posted. Delivering the posted deferred
        // deletes destroys it, and the QPointer becomes null.
        QTest::keyClick(viewer, Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    void refusesMissingAndDamagedFilesWithASentence() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString garbage = dir.filePath(QStringLiteral("VELM.chm"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2048 bytes of 0x07 make a file that exists but is not a compiled help file.
        file.write(QByteArray(2048, '\x07'));
        file.close();

        const struct {
            QString path;
            QString expected;
        } cases[] = {
            {dir.filePath(QStringLiteral("missing/VELM.chm")), QStringLiteral("was not found")},
            {garbage, QStringLiteral("not a compiled help file")},
        };
        for (const auto& c : cases) {
            QString error;
            QVERIFY(!openHelpWindow(nullptr, c.path, &error));
            QVERIFY2(error.contains(c.expected), qPrintable(error));
            // Each error sentence must contain the file's name and its particular reason, and no
            // window may be left open.
            QVERIFY2(error.contains(QStringLiteral("VELM.chm")), qPrintable(error));
            QVERIFY(openViewers().isEmpty());
        }
        // A caller that does not want the sentence may pass no place for it.
        QVERIFY(!openHelpWindow(nullptr, garbage, nullptr));
    }
};

VELM_QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
