// Side-by-side lists read as one table: after every kind of movement (keys, wheel,
// scroll-bar drag, click, resize) each list of a group shows the same first row at the
// same height and the same current, highlighted row, so a number never stands beside
// the wrong name. Checked on what the lists show (indexAt, visualRect, the selection),
// not on their scroll bars.

#include "diagnosis/ui/viewitems.h"
#include "editing/ui/itemedit.h"
#include "editing/ui/viewsyndromes.h"
#include "qtest_group.h"
#include "screen_geometry.h"
#include "scripted_dialogs.h"
#include "support/large_database.h"

#include "app/app_context.h"

#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <functional>

using namespace velm;

namespace {

// A group of lists on an open screen; `lead` is the list the user moves.
struct ListGroup {
    // The group owns the screen. The lists are found as children of that screen, so they live
    // exactly as long as it does. The first list is the one every other list must match.
    std::unique_ptr<QDialog> screen;
    QVector<QAbstractItemView*> lists;
};

struct Context {
    // dir and dialogs are declared before context, so they are built first; the initializer relies
    // on that order for the path and the dialogs reference.
    Context() : context(dialogs, ProgramDir(dir.path().toStdString())) {
        KnowledgeBase kb = bench::makeLargeDatabase({150, 12, 60});
        // Some names too long for their column give that list a horizontal scroll bar.
        for (std::size_t k = 0; k < kb.syndromes.size(); k += 7) {
            kb.syndromes[k].name += " with a very long qualifier that does not fit its column";
        }
        context.store.replace(std::move(kb));
        context.databaseStatus = LoadStatus::Loaded;
        context.editing.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
};

// A missing list stops the whole run with qFatal, because the caller uses the pointer at once and
// a function that returns a pointer cannot use QVERIFY.
QAbstractItemView* named(const QWidget* screen, const char* name) {
    auto* view = screen->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    if (view == nullptr) {
        qFatal("%s has no list %s", qPrintable(screen->objectName()), name);
    }
    return view;
}

// This is the row under viewport point (3,3), which is the first row at least partly shown. It is
// -1 when no item lies there.
int topRow(const QAbstractItemView* list) {
    return list->indexAt(QPoint(3, 3)).row();
}

// Returns -2 when several rows are highlighted, -1 when none is, and otherwise the single row.
int highlightedRow(const QAbstractItemView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.size() > 1) {
        return -2; // never more than one highlighted row
    }
    return selected.isEmpty() ? -1 : selected.front().row();
}

// For an empty model the index of row -1 is invalid and its rect is empty, so the result is false.
// Otherwise it is true only when the last row lies wholly inside the viewport's height.
bool lastRowShown(const QAbstractItemView* list) {
    const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
    return last.isValid() && last.top() >= 0 && last.bottom() < list->viewport()->height();
}

// Events are handled, then 30 ms pass, then events are handled again. This way the events a
// movement posts, and those they post in turn, are done before the lists are read.
void settle() {
    QCoreApplication::processEvents();
    QTest::qWait(30);
    QCoreApplication::processEvents();
}

// What every list of the group shows must agree with the first list.
void checkAligned(const ListGroup& group, const char* movement) {
    // The first list is the reference, whichever list was moved; a top row below 0 means it shows
    // nothing and the check fails there.
    const QAbstractItemView* first = group.lists.front();
    const int top = topRow(first);
    QVERIFY2(top >= 0, movement);
    // Comparing the pixel top of that row, not only its number, catches a list scrolled part of a
    // row further than the others.
    const int topY = first->visualRect(first->model()->index(top, 0)).top();
    for (const QAbstractItemView* list : group.lists) {
        const QString where = QStringLiteral("%1 after %2").arg(list->objectName(), movement);
        QVERIFY2(topRow(list) == top, qPrintable(where));
        QVERIFY2(list->visualRect(list->model()->index(top, 0)).top() == topY, qPrintable(where));
        QVERIFY2(list->currentIndex().row() == first->currentIndex().row(), qPrintable(where));
        QVERIFY2(highlightedRow(list) == highlightedRow(first), qPrintable(where));
        // Where one list shows its last row whole, every list does.
        QVERIFY2(lastRowShown(list) == lastRowShown(first), qPrintable(where));
    }
}

// The angle delta is -120 per notch, and a negative y scrolls down, so 4 notches send -480. The
// pixel delta is left empty. The event goes straight to the viewport with sendEvent, which handles
// it before returning.
void wheelDown(QAbstractItemView* list, int notches) {
    const QPoint at = list->viewport()->rect().center();
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
}

// With the slider held down, setSliderPosition emits sliderMoved as a user drag does, so the lists
// get the drag's signals without mouse events.
void dragScrollBar(QAbstractItemView* list, int toValue) {
    QScrollBar* bar = list->verticalScrollBar();
    bar->setSliderDown(true);
    bar->setSliderPosition(toValue);
    bar->setSliderDown(false);
}

// The offset counts from the top row shown, so the click lands on a visible row wherever the list
// has scrolled. An offset of 3 needs at least four rows in view.
void clickVisibleRow(QAbstractItemView* list, int offset) {
    const int row = topRow(list) + offset;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

using Movement = std::function<void(ListGroup&, QAbstractItemView*)>;

struct NamedMovement {
    const char* name;
    Movement move;
};

// Each movement starts from the state the previous one left. Page Down begins at the clicked row,
// Home precedes the 40 Downs, the drag to the end precedes a click near the bottom, and Page Up
// runs in the window made smaller by the resize.
const std::vector<NamedMovement>& movements() {
    static const std::vector<NamedMovement> all = {
        {"Page Down",
         [](ListGroup&, QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_PageDown); }},
        {"End", [](ListGroup&, QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_End); }},
        {"Home", [](ListGroup&, QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_Home); }},
        {"Down x40",
         [](ListGroup&, QAbstractItemView* l) {
             for (int i = 0; i < 40; ++i) {
                 QTest::keyClick(l, Qt::Key_Down);
             }
         }},
        {"wheel", [](ListGroup&, QAbstractItemView* l) { wheelDown(l, 4); }},
        {"scroll-bar drag", [](ListGroup&, QAbstractItemView* l) { dragScrollBar(l, 57); }},
        {"scroll-bar drag to the end",
         [](ListGroup&, QAbstractItemView* l) {
             dragScrollBar(l, l->verticalScrollBar()->maximum());
         }},
        {"click", [](ListGroup&, QAbstractItemView* l) { clickVisibleRow(l, 3); }},
        {"resize",
         [](ListGroup& g, QAbstractItemView*) {
             // Integer arithmetic takes three quarters of the height, for example 600 becomes 450.
             // The moved list is ignored here, because the check is that all lists realign after
             // losing rows.
             g.screen->resize(g.screen->width(), g.screen->height() * 3 / 4);
         }},
        {"Page Up", [](ListGroup&, QAbstractItemView* l) { QTest::keyClick(l, Qt::Key_PageUp); }},
    };
    return all;
}

} // namespace

class ListAlignmentTest : public QObject {
    Q_OBJECT
  private slots:
    void listsMoveAsOne_data();
    void listsMoveAsOne();

  private:
    ListGroup open(const QString& screen, Context& c);
};

// Any screen name other than the first two opens itemedit. A name ending in "systemic" gives
// picker side 1 and "Topic 44"; any other name gives side 0 and "Topic 19".
ListGroup ListAlignmentTest::open(const QString& screen, Context& c) {
    ListGroup group;
    if (screen == QLatin1String("viewitems")) {
        FindingsListing listing;
        listing.heading = "Finding :\r\nIs found in 150 syndromes";
        for (const Syndrome& s : c.context.store.kb().syndromes) {
            // The numbers come from the name length. A name of 20 characters gives 10+20%90 = 30
            // and 1+20%9 = 3, so the values stay within 10..99 and 1..9.
            listing.lines.push_back({s.name, static_cast<std::int16_t>(10 + s.name.size() % 90),
                                     static_cast<std::int16_t>(1 + s.name.size() % 9)});
        }
        group.screen = std::make_unique<ViewItems>(c.context, listing, nullptr);
        group.lists = {named(group.screen.get(), "List1"), named(group.screen.get(), "List2"),
                       named(group.screen.get(), "List3")};
    } else if (screen == QLatin1String("viewsyndromes")) {
        group.screen = std::make_unique<ViewSyndromes>(c.context, nullptr);
        group.lists = {named(group.screen.get(), "listingbox"), named(group.screen.get(), "List1")};
    } else {
        c.context.editing.pickerSide = screen.endsWith(QLatin1String("systemic")) ? 1 : 0;
        c.context.editing.pickerTopic = c.context.editing.pickerSide == 0 ? "Topic 19" : "Topic 44";
        group.screen = std::make_unique<ItemEdit>(c.context, nullptr);
        group.lists = {named(group.screen.get(), "findglist"), named(group.screen.get(), "List2")};
    }
    // The screen is shown and exposed before settle so indexAt and visualRect work on laid-out
    // viewports; qFatal again because this function returns a ListGroup.
    group.screen->show();
    if (!QTest::qWaitForWindowExposed(group.screen.get())) {
        qFatal("screen not shown");
    }
    settle();
    return group;
}

// Each screen gets one row for each list moved, 3+2+2+2, which makes nine rows. The screen string
// is also the name that open reads.
void ListAlignmentTest::listsMoveAsOne_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("lead");
    const struct {
        const char* screen;
        int lists;
    } screens[] = {
        {"viewitems", 3}, {"viewsyndromes", 2}, {"itemedit ocular", 2}, {"itemedit systemic", 2}};
    for (const auto& s : screens) {
        for (int lead = 0; lead < s.lists; ++lead) {
            QTest::addRow("%s, list %d moved", s.screen, lead)
                << QString::fromLatin1(s.screen) << lead;
        }
    }
}

void ListAlignmentTest::listsMoveAsOne() {
    QFETCH(QString, screen);
    QFETCH(int, lead);
    // Each row builds a fresh Context, so the picker side and topic set by an earlier row do not
    // carry over.
    Context c;
    ListGroup group = open(screen, c);
    // More than 40 rows lets Down x40 and Page Down actually scroll instead of stopping at the
    // end.
    QVERIFY(group.lists.front()->model()->rowCount() > 40);
    checkAligned(group, "opening");
    // A failed QVERIFY inside checkAligned returns only from checkAligned, so the caller checks
    // currentTestFailed itself before going on.
    if (QTest::currentTestFailed()) {
        return;
    }
    QAbstractItemView* moved = group.lists[lead];
    moved->setFocus();
    // Start on a row so that the keys move a current row.
    clickVisibleRow(moved, 0);
    settle();
    checkAligned(group, "the first click");
    for (const NamedMovement& m : movements()) {
        m.move(group, moved);
        settle();
        checkAligned(group, m.name);
        // A picture is saved only for lead 0 on two screens, each after one named movement; other
        // rows save none.
        if (lead == 0 && screen == QLatin1String("viewitems") &&
            QLatin1String(m.name) == QLatin1String("Page Down")) {
            test::saveDisplay(QStringLiteral("viewitems-page-down"));
        }
        if (lead == 0 && screen == QLatin1String("viewsyndromes") &&
            QLatin1String(m.name) == QLatin1String("End")) {
            test::saveDisplay(QStringLiteral("viewsyndromes-end"));
        }
        // Every screen has at least two lists, so lists[0] and lists[1] exist for the message. The
        // test stops after a failure, since later movements would start from a misaligned state.
        if (QTest::currentTestFailed()) {
            qWarning("after %s: top rows %d/%d, current rows %d/%d", m.name, topRow(group.lists[0]),
                     topRow(group.lists[1]), group.lists[0]->currentIndex().row(),
                     group.lists[1]->currentIndex().row());
            return;
        }
    }
}

VELM_QTEST_MAIN(ListAlignmentTest)
#include "list_alignment_test.moc"
