// viewitems: the three linked columns in syndrome-table order, the heading, and Exit.

#include "diagnosis/ui/viewitems.h"
#include "qtest_group.h"
#include "screen_test_support.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

using namespace velm;

class ViewItemsTest : public QObject {
    Q_OBJECT
  private slots:
    void listsEveryHolderWithValueAndPercent();
    void aClickSelectsTheSameLineInEveryColumn_data();
    void aClickSelectsTheSameLineInEveryColumn();
    void exitAndEscClose_data();
    void exitAndEscClose();
    void theColumnsScrollTogether_data();
    void theColumnsScrollTogether();

  private:
    std::unique_ptr<ViewItems> openListing(DiagnosisScreensFixture& fixture,
                                           const std::string& finding) {
        const FindingOccurrenceIndex index(fixture.context.store.kb());
        auto screen = std::make_unique<ViewItems>(
            fixture.context, listSyndromesWithFinding(fixture.context.store.kb(), index, finding),
            nullptr);
        screen->show();
        return screen;
    }
};

void ViewItemsTest::listsEveryHolderWithValueAndPercent() {
    DiagnosisScreensFixture fixture;
    auto screen = openListing(fixture, "Cataract");
    QCOMPARE(screen->objectName(), QStringLiteral("viewitems"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Syndromes Findings Listing"));
    QCOMPARE(control<QPlainTextEdit>(screen.get(), "Text1")->toPlainText(),
             QStringLiteral("Cataract :\nIs found in 4 syndromes"));
    QCOMPARE(lines(control<QListWidget>(screen.get(), "List1")),
             QStringList({"Alport", "Marfan", "Stickler", "Weill-Marchesani"}));
    QCOMPARE(lines(control<QListWidget>(screen.get(), "List2")),
             QStringList({"60", "15", "40", "20"}));
    QCOMPARE(lines(control<QListWidget>(screen.get(), "List3")), QStringList({"6", "2", "4", "2"}));
    QCOMPARE(control<QLabel>(screen.get(), "Label1")->text(), QStringLiteral("Percent"));
    QCOMPARE(control<QLabel>(screen.get(), "Label2")->text(), QStringLiteral("Value"));
    QCOMPARE(control<QLabel>(screen.get(), "Label3")->text(), QStringLiteral("Syndrome"));
    QCOMPARE(control<QPushButton>(screen.get(), "Command1")->text(), QStringLiteral("E&xit"));
    // Value, percent, syndrome from left to right.
    QVERIFY(control<QWidget>(screen.get(), "List3")->x() <
            control<QWidget>(screen.get(), "List2")->x());
    QVERIFY(control<QWidget>(screen.get(), "List2")->x() <
            control<QWidget>(screen.get(), "List1")->x());
}

void ViewItemsTest::aClickSelectsTheSameLineInEveryColumn_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("row");
    QTest::newRow("syndrome") << "List1"
                              << "Stickler" << 2;
    QTest::newRow("percent") << "List2"
                             << "15" << 1;
    QTest::newRow("value") << "List3"
                           << "6" << 0;
}

void ViewItemsTest::aClickSelectsTheSameLineInEveryColumn() {
    QFETCH(QString, clicked);
    QFETCH(QString, line);
    QFETCH(int, row);
    DiagnosisScreensFixture fixture;
    auto screen = openListing(fixture, "Cataract");
    clickLine(control<QListWidget>(screen.get(), clicked.toLatin1().constData()), line);
    for (const char* name : {"List1", "List2", "List3"}) {
        QCOMPARE(control<QListWidget>(screen.get(), name)->currentRow(), row);
    }
}

void ViewItemsTest::exitAndEscClose_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("Esc on Exit") << "esc-exit";
    QTest::newRow("Esc in the syndromes") << "esc-list";
}

void ViewItemsTest::exitAndEscClose() {
    QFETCH(QString, how);
    DiagnosisScreensFixture fixture;
    auto screen = openListing(fixture, "Ectopia lentis");
    auto* exit = control<QPushButton>(screen.get(), "Command1");
    if (how == "exit") {
        QTest::mouseClick(exit, Qt::LeftButton);
    } else if (how == "esc-exit") {
        QTest::keyClick(exit, Qt::Key_Escape);
    } else {
        QTest::keyClick(control<QListWidget>(screen.get(), "List1"), Qt::Key_Escape);
    }
    QVERIFY(!screen->isVisible());
}

void ViewItemsTest::theColumnsScrollTogether_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("how");
    QTest::newRow("wheel over the syndromes") << "List1"
                                              << "wheel";
    QTest::newRow("wheel over the values") << "List3"
                                           << "wheel";
    QTest::newRow("percent scroll bar dragged") << "List2"
                                                << "bar";
    QTest::newRow("End key in the syndromes") << "List1"
                                              << "end";
    QTest::newRow("Down arrow in the values") << "List3"
                                              << "down";
}

void ViewItemsTest::theColumnsScrollTogether() {
    QFETCH(QString, column);
    QFETCH(QString, how);
    DiagnosisScreensFixture fixture;
    // Far more lines than the columns show; each line's value and percent are its number,
    // so a column out of step shows a different number at its top.
    FindingsListing listing;
    listing.heading = findingsListingHeading("Cataract", 80);
    for (int i = 0; i < 80; ++i) {
        listing.lines.push_back({"Syndrome " + std::to_string(i), static_cast<std::int16_t>(i),
                                 static_cast<std::int16_t>(i)});
    }
    ViewItems screen(fixture.context, listing, nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    auto* moved = control<QListWidget>(&screen, column.toLatin1().constData());
    if (how == "wheel") {
        const QPoint at = moved->viewport()->rect().center();
        QWheelEvent wheel(at, moved->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(moved->viewport(), &wheel);
    } else if (how == "bar") {
        moved->verticalScrollBar()->setValue(moved->verticalScrollBar()->maximum() / 2);
    } else {
        moved->setFocus();
        moved->setCurrentRow(0);
        if (how == "end") {
            QTest::keyClick(moved, Qt::Key_End);
        } else {
            for (int i = 0; i < 40; ++i) {
                QTest::keyClick(moved, Qt::Key_Down);
            }
        }
    }
    const int top = moved->verticalScrollBar()->value();
    QVERIFY2(top > 0, "the moved column did not scroll");
    const QString topLine = moved->itemAt(4, 4)->text();
    const int topRow = moved->row(moved->itemAt(4, 4));
    for (const char* name : {"List1", "List2", "List3"}) {
        auto* list = control<QListWidget>(&screen, name);
        QCOMPARE(list->verticalScrollBar()->value(), top);
        QCOMPARE(list->row(list->itemAt(4, 4)), topRow);
    }
    QCOMPARE(control<QListWidget>(&screen, "List1")->itemAt(4, 4)->text(),
             QStringLiteral("Syndrome %1").arg(topRow));
    QVERIFY(!topLine.isEmpty());
}

VELM_QTEST_MAIN(ViewItemsTest)
#include "viewitems_test.moc"
