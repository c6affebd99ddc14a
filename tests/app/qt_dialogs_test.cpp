/*
 * Tests QtDialogs' message and input boxes by driving each modal PromptBox from a zero-interval
 * timer that waits for the box to become the active modal widget, records what it shows, then
 * answers it with a click or key press. Each slot arms whenModalShows before calling the dialogs
 * method, since that call blocks until the box closes; the captured values are compared after it
 * returns. Most slots take rows from a matching _data table of buttons, icons, texts, twip
 * positions or window heights. Geometry checks rely on test helpers and a fixed test screen that
 * main sets up before QApplication is created.
 */
#include "app/qt_dialogs.h"
#include "qtest_group.h"

#include "screen_geometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velm;

// These declarations let the enums be stored in QTest data columns and compared with QCOMPARE.
Q_DECLARE_METATYPE(velm::MessageButtons)
Q_DECLARE_METATYPE(velm::MessageIcon)
Q_DECLARE_METATYPE(velm::MessageAnswer)

namespace {
// Runs `act` on the modal box as soon as it is up.
void whenModalShows(std::function<void(PromptBox*)> act) {
    // Parenting the timer to qApp keeps it alive after this function returns; it deletes itself
    // once it has found a modal.
    auto* timer = new QTimer(qApp);
    // A zero interval makes the timer fire on every pass of the event loop, including the nested
    // loop the modal box runs, so it polls until the box is up.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // While no modal widget exists, the tick does nothing and the timer keeps firing.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped before act runs, so the action is applied to the box only once.
            timer->stop();
            timer->deleteLater();
            auto* box = qobject_cast<PromptBox*>(modal);
            if (box == nullptr) {
                // qFatal ends the whole run rather than failing one test, because act cannot
                // proceed without a PromptBox.
                qFatal("the modal window is not a box of the program");
            }
            act(box);
        }
    });
    timer->start();
}

// Builds count numbered lines joined by CRLF; for example, lines(2, "x") gives "1 x\r\n2 x".
QString lines(int count, const QString& line) {
    QStringList all;
    for (int i = 1; i <= count; ++i) {
        all << QStringLiteral("%1 %2").arg(i).arg(line);
    }
    return all.join(QStringLiteral("\r\n"));
}

// What a shown box looked like.
struct Seen {
    // Holds the messages from test::geometryProblems; an empty list means the box passed those
    // checks.
    QStringList problems;
    bool wraps = false;
    bool scrolls = false;
    QRect rect;
    // Width of the QLabel named boxText, compared with the widest unwrapped line.
    int textWidth = 0;
    // Width of the title in a bold copy of the box font; the box must be at least 100 px wider
    // than this.
    int titleWidth = 0;
};

// Snapshots the box while it is still shown, because clicking a button afterwards closes it. It
// expects every box to have a QLabel named boxText.
Seen look(PromptBox* box) {
    Seen seen;
    seen.problems = test::geometryProblems(box);
    seen.wraps = box->wrapsText();
    seen.scrolls = box->scrollsText();
    seen.rect = test::globalRect(box);
    seen.textWidth = box->findChild<QLabel*>(QStringLiteral("boxText"))->width();
    QFont bold = box->font();
    bold.setBold(true);
    seen.titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    return seen;
}
} // namespace

// QTest::qExec runs these private slots, and each _data slot supplies rows to the slot of the same
// name without the suffix.
class QtDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void messageBoxesShowWhatTheyAreGiven_data();
    void messageBoxesShowWhatTheyAreGiven();
    void closingABoxGivesItsSafestAnswer_data();
    void closingABoxGivesItsSafestAnswer();
    void inputBoxesArePlacedInTwipsAndPrefilled();
    void cancelledInputGivesNothing();
    void textsKeepTheirLinesAndFitTheDisplay_data();
    void textsKeepTheirLinesAndFitTheDisplay();
    void placedBoxesAreMovedOntoTheDisplay_data();
    void placedBoxesAreMovedOntoTheDisplay();
    void boxesKeepClearOfTheFieldsTheyAskAbout_data();
    void boxesKeepClearOfTheFieldsTheyAskAbout();
};

void QtDialogsTest::messageBoxesShowWhatTheyAreGiven_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<MessageAnswer>("press");
    QTest::addColumn<QList<MessageAnswer>>("offered");
    QTest::newRow("ok, information")
        << MessageButtons::Ok << MessageIcon::Information << MessageAnswer::Ok
        << QList<MessageAnswer>{MessageAnswer::Ok};
    QTest::newRow("yes/no, question, yes")
        << MessageButtons::YesNo << MessageIcon::Question << MessageAnswer::Yes
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::No};
    QTest::newRow("yes/no, no icon, no")
        << MessageButtons::YesNo << MessageIcon::None << MessageAnswer::No
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::No};
    QTest::newRow("yes/no/cancel, exclamation, cancel")
        << MessageButtons::YesNoCancel << MessageIcon::Exclamation << MessageAnswer::Cancel
        << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    QTest::newRow("ok/cancel, critical, ok")
        << MessageButtons::OkCancel << MessageIcon::Critical << MessageAnswer::Ok
        << QList<MessageAnswer>{MessageAnswer::Ok, MessageAnswer::Cancel};
}

void QtDialogsTest::messageBoxesShowWhatTheyAreGiven() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageIcon, icon);
    QFETCH(MessageAnswer, press);
    QFETCH(QList<MessageAnswer>, offered);
    QString title;
    QString text;
    QList<MessageAnswer> shown;
    MessageIcon shownIcon = MessageIcon::None;
    bool iconShown = false;
    // The text is passed with CRLF, but the box is expected to report it with plain "\n".
    whenModalShows([&](PromptBox* box) {
        title = box->windowTitle();
        text = box->text();
        // Probes all four answers; button() returns null for any answer the box does not offer.
        for (MessageAnswer a :
             {MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel}) {
            if (box->button(a) != nullptr) {
                shown << a;
            }
        }
        shownIcon = box->icon();
        // An icon label is expected only when the icon is not None.
        iconShown = box->findChild<QLabel*>(QStringLiteral("boxIcon")) != nullptr;
        // Clicking the chosen button closes the box and makes message() return that answer.
        box->button(press)->click();
    });
    QtDialogs dialogs;
    const MessageAnswer got =
        dialogs.message(nullptr, QStringLiteral("FROM YOUR REPLIES,\r\nTHE MOST LIKELY"),
                        QStringLiteral("VELM"), buttons, icon);
    QCOMPARE(got, press);
    QCOMPARE(title, QStringLiteral("VELM"));
    QCOMPARE(text, QStringLiteral("FROM YOUR REPLIES,\nTHE MOST LIKELY"));
    // Both lists are sorted, so only the set of buttons is compared, not their order.
    std::sort(shown.begin(), shown.end());
    std::sort(offered.begin(), offered.end());
    QCOMPARE(shown, offered);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(iconShown, icon != MessageIcon::None);
}

void QtDialogsTest::closingABoxGivesItsSafestAnswer_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageAnswer>("answer");
    // Escape must give the safest answer: Ok when it is the only button, No for yes/no, and Cancel
    // whenever Cancel is offered.
    QTest::newRow("ok") << MessageButtons::Ok << MessageAnswer::Ok;
    QTest::newRow("yes/no") << MessageButtons::YesNo << MessageAnswer::No;
    QTest::newRow("yes/no/cancel") << MessageButtons::YesNoCancel << MessageAnswer::Cancel;
    QTest::newRow("ok/cancel") << MessageButtons::OkCancel << MessageAnswer::Cancel;
}

void QtDialogsTest::closingABoxGivesItsSafestAnswer() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageAnswer, answer);
    whenModalShows([](PromptBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QtDialogs dialogs;
    QCOMPARE(dialogs.message(nullptr, QStringLiteral("Save changes?"), QStringLiteral("VELM"),
                             buttons, MessageIcon::Question),
             answer);
}

void QtDialogsTest::inputBoxesArePlacedInTwipsAndPrefilled() {
    QPoint shownAt;
    QString title;
    QString prompt;
    QString prefilled;
    whenModalShows([&](PromptBox* box) {
        shownAt = box->pos();
        title = box->windowTitle();
        prompt = box->text();
        prefilled = box->entry()->text();
        box->entry()->setText(QStringLiteral("Y"));
        // Return accepts the edited "Y", which replaced the prefilled "N".
        QTest::keyClick(box->entry(), Qt::Key_Return);
    });
    QtDialogs dialogs;
    const auto reply =
        dialogs.input(nullptr, QStringLiteral("Is there Ptosis?\r\n(Y/N)"), QStringLiteral("VELM"),
                      QStringLiteral("N"), QPoint(1500, 3000));
    QCOMPARE(reply, std::optional<QString>(QStringLiteral("Y")));
    // The position is given in twips and shown in pixels at 15 twips per pixel: 1500/15 = 100 and
    // 3000/15 = 200.
    QCOMPARE(shownAt, QPoint(100, 200));
    QCOMPARE(title, QStringLiteral("VELM"));
    QCOMPARE(prompt, QStringLiteral("Is there Ptosis?\n(Y/N)"));
    QCOMPARE(prefilled, QStringLiteral("N"));
}

void QtDialogsTest::cancelledInputGivesNothing() {
    // Escape in the entry cancels, so input returns an empty optional rather than the prefilled
    // "90".
    whenModalShows([](PromptBox* box) { QTest::keyClick(box->entry(), Qt::Key_Escape); });
    QtDialogs dialogs;
    QCOMPARE(dialogs.input(nullptr, QStringLiteral("Percent"), QStringLiteral("VELM"),
                           QStringLiteral("90"), std::nullopt),
             std::optional<QString>());
}

void QtDialogsTest::textsKeepTheirLinesAndFitTheDisplay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a long diagnosis line stays whole")
        << QStringLiteral("FROM YOUR REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\n"
                          "Neurofibromatosis -I (NF-I)- von Reclinghausen disease  SCORING... "
                          "100%\r\n\r\nBecause Lisch iris nodules and optic glioma together is "
                          "only seen in this syndrome\r\n\r\nPress OK to return to Main Menu")
        << QStringLiteral("Expert System (VELM)") << false << false;
    // Thirty repeats of a 26-character phrase make one 780-character line, which must wrap at word
    // boundaries.
    QTest::newRow("a paragraph wider than the display wraps at words")
        << QString(QStringLiteral("the patient has a finding ")).repeated(30)
        << QStringLiteral("VELM") << true << false;
    // Two hundred lines are too tall for the display, so the text must scroll instead of growing
    // the box.
    QTest::newRow("a long list scrolls")
        << lines(200, QStringLiteral("Usher syndrome type 1  SCORING...  40%"))
        << QStringLiteral("Expert System (VELM)") << false << true;
    // The title is much wider than the text, so the box width is set by the title.
    QTest::newRow("a long title is shown whole")
        << QStringLiteral("Enter (1-2)")
        << QStringLiteral("Exper System (VELM) - a title much longer than its text") << false
        << false;
}

void QtDialogsTest::textsKeepTheirLinesAndFitTheDisplay() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, wraps);
    QFETCH(bool, scrolls);
    Seen seen;
    whenModalShows([&](PromptBox* box) {
        seen = look(box);
        box->button(MessageAnswer::Ok)->click();
    });
    QtDialogs dialogs;
    dialogs.message(nullptr, text, title, MessageButtons::Ok, MessageIcon::Information);
    QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QStringLiteral("; "))));
    QCOMPARE(seen.wraps, wraps);
    QCOMPARE(seen.scrolls, scrolls);
    // The box must be at least 100 px wider than its bold title, so the title is not cut off.
    QVERIFY(seen.rect.width() >= seen.titleWidth + 100);
    // The width check is skipped when the text wraps, because wrapped lines are meant to be
    // narrower than the source lines.
    if (!wraps) {
        // Every line fits the text's width, so none is broken.
        QLabel probe;
        int widest = 0;
        // displayText gives the text as the box shows it, so splitting on "\n" yields the shown
        // lines.
        for (const QString& line : displayText(text).split(QLatin1Char('\n'))) {
            widest = std::max(widest, probe.fontMetrics().horizontalAdvance(line));
        }
        QVERIFY2(seen.textWidth >= widest,
                 qPrintable(QStringLiteral("%1 < %2").arg(seen.textWidth).arg(widest)));
    }
}

void QtDialogsTest::placedBoxesAreMovedOntoTheDisplay_data() {
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<int>("promptLines");
    // The criteria question is long and placed low: its entry and OK must stay on screen.
    QTest::newRow("a tall box placed low") << QPoint(7500, 5000) << 33;
    // 15000 twips is x = 1000 px, past the right edge, so the box must be pulled back onto the
    // screen.
    QTest::newRow("placed beyond the right edge") << QPoint(15000, 1500) << 3;
    QTest::newRow("placed above and left of the display") << QPoint(-3000, -3000) << 3;
    // One hundred twenty prompt lines exceed the screen height, so the box must scroll while
    // keeping the entry and OK on screen.
    QTest::newRow("taller than the display") << QPoint(7500, 5000) << 120;
}

void QtDialogsTest::placedBoxesAreMovedOntoTheDisplay() {
    QFETCH(QPoint, twips);
    QFETCH(int, promptLines);
    Seen seen;
    bool entryAndOkShown = false;
    whenModalShows([&](PromptBox* box) {
        seen = look(box);
        const QRect screen = test::kTestScreen;
        // The entry and the OK button must both lie wholly inside the fixed test screen.
        entryAndOkShown = screen.contains(test::globalRect(box->entry())) &&
                          screen.contains(test::globalRect(box->button(MessageAnswer::Ok)));
        box->button(MessageAnswer::Ok)->click();
    });
    QtDialogs dialogs;
    const auto reply =
        dialogs.input(nullptr, lines(promptLines, QStringLiteral("Optic glioma")),
                      QStringLiteral("Exper System (VELM)"), QStringLiteral(" 1"), twips);
    // OK without editing returns the prefilled " 1", keeping its leading space.
    QCOMPARE(reply, std::optional<QString>(QStringLiteral(" 1")));
    QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QStringLiteral("; "))));
    QVERIFY(entryAndOkShown);
    // The 33-line row is not checked for scrolling; only rows with at least 100 lines must scroll,
    // and rows with at most 3 must not.
    if (promptLines >= 100) {
        QVERIFY(seen.scrolls);
    } else if (promptLines <= 3) {
        QVERIFY(!seen.scrolls);
    }
}

void QtDialogsTest::boxesKeepClearOfTheFieldsTheyAskAbout_data() {
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<bool>("windowCovered");
    // The window spans y 0–340 and the field y 20–270. With height 340 the box must not overlap
    // the window at all; with height 560 it must overlap the window while staying off the field.
    QTest::newRow("room below the window") << 340 << false;
    QTest::newRow("room only below the fields") << 560 << true;
}

void QtDialogsTest::boxesKeepClearOfTheFieldsTheyAskAbout() {
    QFETCH(int, windowHeight);
    QFETCH(bool, windowCovered);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setGeometry(50, 0, 900, windowHeight);
    auto* field = new QLabel(QStringLiteral("Syndrome"), &window);
    field->setObjectName(QStringLiteral("field"));
    field->setGeometry(20, 20, 860, 250);
    // This property marks the field as one that boxes must not cover.
    field->setProperty(kKeepVisibleUnderBoxes, true);
    window.show();
    // Waiting for exposure makes the window's global geometry final before the box places itself.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList covered;
    QStringList problems;
    bool coversWindow = false;
    whenModalShows([&](PromptBox* box) {
        covered = test::coveredBy(box, &window, {QStringLiteral("field")});
        coversWindow = test::globalRect(box).intersects(test::globalRect(&window));
        problems = test::geometryProblems(box);
        box->button(MessageAnswer::Ok)->click();
    });
    QtDialogs dialogs;
    // With the window as parent and no twip position, the box places itself relative to the
    // window.
    dialogs.input(&window, lines(14, QStringLiteral("* Enter 'Y' or 'y' or '1' for YES")),
                  QStringLiteral("Expert System (VELM)"), QStringLiteral("N"), std::nullopt);
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QCOMPARE(coversWindow, windowCovered);
}

VELM_QTEST_OWN_MAIN(int argc, char** argv) {
    // The test display is set up before QApplication is constructed, so the application starts on
    // that display.
    test::useTestDisplay();
    QApplication app(argc, argv);
    QtDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_dialogs_test.moc"
