// A clinician's and a curator's journey by keyboard alone, under a real window manager
// (Openbox on a display of the test's own): from the main menu through the finding
// search, the questioning and the report back to the main menu, then through the
// syndromes list, a new syndrome, a finding added to it, the save and the way out.
// Every key goes where the keyboard goes (the focused control of the active window);
// no mouse event is sent. Before each step the window the user expects must become the
// active window and hold the keyboard focus: a box or screen that closes and leaves
// no window, or the wrong one, active fails the journey at that step.

#include "app/qt_dialogs.h"
#include "program/main_form.h"
#include "qtest_group.h"
#include "real_display.h"

#include "app/app_context.h"
#include "attachments/ui/RichEditForm.h"
#include "diagnosis/diag_fixture.h"
#include "kb/database_cipher.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace velm;

namespace {

// What the user sees as the window in front: a screen by its name, or a box by words of
// its text.
struct Expected {
    QString screen;  // objectName of the active window, when not a box
    QString boxText; // words of the active box's text
    QString focus;   // objectName the focused control must have, when given
};

QString describe(const QWidget* w) {
    if (w == nullptr) {
        return QStringLiteral("nothing");
    }
    QString text = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    if (const auto* box = qobject_cast<const PromptBox*>(w)) {
        text += QStringLiteral(" \"") + box->text().left(60) + QStringLiteral("\"");
    }
    return text;
}

bool matches(const Expected& expected, QWidget* active) {
    // A menu popped up takes the keys without becoming the active window.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->objectName() == expected.screen;
    }
    if (active == nullptr || !active->isVisible()) {
        return false;
    }
    if (!expected.boxText.isEmpty()) {
        const auto* box = qobject_cast<PromptBox*>(active);
        if (box == nullptr || !box->text().contains(expected.boxText)) {
            return false;
        }
    } else if (active->objectName() != expected.screen) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != active) {
        return false;
    }
    return expected.focus.isEmpty() || focus->objectName() == expected.focus;
}

// Keys for the control that has the focus; text is typed character by character.
struct Keys {
    QString text;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Keys typed(const QString& text) {
    return {text, Qt::Key_unknown, Qt::NoModifier};
}
Keys key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {QString(), k, m};
}
Keys alt(Qt::Key k) {
    return key(k, Qt::AltModifier);
}

void press(const Keys& keys) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) {
        target = QApplication::focusWidget();
    }
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    if (target == nullptr) {
        return;
    }
    if (!keys.text.isEmpty()) {
        QTest::keyClicks(target, keys.text);
    } else {
        QTest::keyClick(target, keys.key, keys.modifiers);
    }
}

struct Step {
    QString what; // for the failure message
    Expected expected;
    std::vector<Keys> keys;
    // Taken again each time its window comes back, until the next step's window is
    // active (the questions of a run, however many there are).
    bool repeats = false;
};

// Runs the steps: each waits (at most a few seconds) until its window is active with
// the focus, then sends its keys from a fresh event so that a screen or box they open
// (with its own event loop) does not hold up the next steps.
class Journey : public QObject {
  public:
    explicit Journey(std::vector<Step> steps) : steps_(std::move(steps)) {
        connect(&poll_, &QTimer::timeout, this, &Journey::tick);
        poll_.start(25);
    }

    bool finished() const { return next_ >= steps_.size() || !failure_.isEmpty(); }
    QString failure() const { return failure_; }

  private:
    void tick() {
        if (finished() || sending_) {
            return;
        }
        QWidget* active = QApplication::activeWindow();
        if (steps_[next_].repeats && next_ + 1 < steps_.size() &&
            matches(steps_[next_ + 1].expected, active)) {
            ++next_;
        }
        const Step& step = steps_[next_];
        if (!matches(step.expected, active)) {
            if (++waited_ > 600) { // 15 s: a loaded machine may be slow, a lost focus never comes
                failure_ =
                    QStringLiteral("step %1 (%2): the active window is %3, the focus on %4")
                        .arg(next_ + 1)
                        .arg(step.what, describe(active), describe(QApplication::focusWidget()));
                qWarning("%s", qPrintable(failure_));
                closeEverything();
            }
            return;
        }
        waited_ = 0;
        qInfo("step %d: %s", static_cast<int>(next_ + 1), qPrintable(step.what));
        if (!step.repeats) {
            ++next_;
        }
        sending_ = true;
        QTimer::singleShot(0, this, [this, keys = step.keys] {
            sending_ = false;
            for (const Keys& k : keys) {
                press(k);
            }
        });
    }

    // After a failure every box, menu and screen is closed, also those that the closing
    // itself opens (a question on the way out), so that the test ends.
    void closeEverything() {
        poll_.disconnect();
        connect(&poll_, &QTimer::timeout, this, [] {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            // From a fresh event each: a reject that asks a question opens a box of its
            // own, and this timer must stay free to close that one too.
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                QTimer::singleShot(0, modal, &QDialog::reject);
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog != nullptr && w->isVisible()) {
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                }
            }
        });
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int waited_ = 0;
    bool sending_ = false;
    QString failure_;
    QTimer poll_;
};

bool allScreensClosed() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) {
            return false;
        }
    }
    return true;
}

Expected screen(const char* name, const char* focus = "") {
    return {QString::fromLatin1(name), QString(), QString::fromLatin1(focus)};
}
Expected box(const char* words) {
    return {QString(), QString::fromLatin1(words), QString()};
}

struct ProgramFixture {
    ProgramFixture() : context(dialogs, ProgramDir(dir.path().toStdString())) {
        context.store.replace(test::diagnosisFixture());
        context.databaseStatus = LoadStatus::Loaded;
        context.databaseKey = "database-key-of-thirty-two-chars";
        context.freeTextKey = "free-text-key-17c";
        context.identity = {"curator", "clinic-pc"};
        ResetDiagnosis(context.diagnosis, context.store.kb());
    }
    QTemporaryDir dir;
    QtDialogs dialogs;
    AppContext context;
};

} // namespace

class KeyboardJourneyTest : public QObject {
    Q_OBJECT
  private slots:
    void fromTheMainMenuToAReportAndThroughTheSyndromesList();
    void leavingTheFreeTextWithoutSavingGivesTheKeyboardBack();
};

void KeyboardJourneyTest::fromTheMainMenuToAReportAndThroughTheSyndromesList() {
    ProgramFixture f;
    MainForm menu(f.context);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu, 20000));
    QApplication::clipboard()->clear();

    std::vector<Step> steps = {
        {"main menu: choose the ocular findings",
         screen("MainForm"),
         {alt(Qt::Key_O), key(Qt::Key_Return)}},
        {"topic screen: search for a finding",
         screen("topicselect"),
         {alt(Qt::Key_F), typed(QStringLiteral("ectopia")), key(Qt::Key_Down),
          key(Qt::Key_Return)}},
        {"topic screen: search for a second finding",
         screen("topicselect", "findingSearchHits"),
         {alt(Qt::Key_F), typed(QStringLiteral("cataract")), key(Qt::Key_Down),
          key(Qt::Key_Return)}},
        {"topic screen: the syndromes in both findings",
         screen("topicselect", "findingSearchHits"),
         {alt(Qt::Key_S)}},
        {"\"Go to Compute?\"", box("Go to Compute?"), {key(Qt::Key_Return)}},
        {"questioning screen: Go", screen("ask"), {alt(Qt::Key_G)}},
    };
    std::vector<Step> rest = {
        // Every question is answered "n"; the diagnosis message is closed with Enter.
        {"a question", box("QUESTION"), {typed(QStringLiteral("n")), key(Qt::Key_Return)}, true},
        {"the diagnosis", box("SCORING"), {key(Qt::Key_Return)}},
        {"findings screen after the run: the report copied as text",
         screen("itemselect"),
         {alt(Qt::Key_P)}},
        {"the report's menu",
         {QStringLiteral("consultationReportMenu"), QString(), QString()},
         {key(Qt::Key_C)}},
        {"findings screen: back to the main menu", screen("itemselect"), {key(Qt::Key_Escape)}},
        {"main menu: the syndromes list",
         screen("MainForm"),
         {alt(Qt::Key_L), key(Qt::Key_Return)}},
        {"syndromes list: add a syndrome", screen("viewsyndromes"), {alt(Qt::Key_A)}},
        {"the new syndrome's name",
         screen("viewsyndromes", "Text2"),
         {typed(QStringLiteral("Keyboard syndrome")), key(Qt::Key_Return)}},
        {"its MIM number", box("MIM"), {typed(QStringLiteral("0")), key(Qt::Key_Return)}},
        {"\"Syndrome added\"", box("Syndrome added"), {key(Qt::Key_Return)}},
        {"syndromes list: open the new syndrome",
         screen("viewsyndromes", "listingbox"),
         {key(Qt::Key_Return)}},
        {"findings editor: add ocular findings", screen("editsynd"), {alt(Qt::Key_O)}},
        {"topics: Lens", screen("editfindg"), {typed(QStringLiteral("Lens")), key(Qt::Key_Return)}},
        {"findings of the topic: to the list", screen("itemedit"), {key(Qt::Key_Tab)}, true},
        {"findings of the topic: pick the first",
         screen("itemedit", "findglist"),
         {key(Qt::Key_Down), key(Qt::Key_Return)}},
        {"leave the findings, keeping the pick",
         screen("itemedit", "findglist"),
         {key(Qt::Key_Escape)}},
        {"add the picked findings?", box("?"), {key(Qt::Key_Return)}},
        {"findings editor: save by keyboard", screen("editsynd"), {key(Qt::Key_Tab)}, true},
        {"the save button", screen("editsynd", "cmdSaveData"), {key(Qt::Key_Space)}},
        {"saved", box("aved"), {key(Qt::Key_Return)}},
        {"findings editor: exit", screen("editsynd"), {alt(Qt::Key_X)}},
        {"syndromes list: exit", screen("viewsyndromes", "listingbox"), {alt(Qt::Key_X)}},
        {"the main menu again", screen("MainForm"), {}},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    Journey journey(std::move(steps));
    QTRY_VERIFY_WITH_TIMEOUT(journey.finished(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(journey.failure().isEmpty() || allScreensClosed(), 20000);
    QVERIFY2(journey.failure().isEmpty(), qPrintable(journey.failure()));
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("VELM consultation report")));
}

void KeyboardJourneyTest::leavingTheFreeTextWithoutSavingGivesTheKeyboardBack() {
    QTemporaryDir dir;
    QtDialogs dialogs;
    AppContext context(dialogs, ProgramDir(dir.path().toStdString()));
    KnowledgeBase kb;
    for (const char* name : {"Alport", "Marfan"}) {
        Syndrome s;
        s.name = name;
        s.pictureColumn = {name, "END"};
        s.referenceColumn = {name, "END"};
        kb.syndromes.push_back(s);
    }
    context.store.replace(std::move(kb));
    context.freeTextKey = "0123456789ABCDEFG";
    context.editing.currentSyndromeIndex = 2;
    context.editing.currentSyndromeName = "Marfan";
    std::ofstream(context.programDir.freeTextFile(), std::ios::binary)
        << sealEnvelope("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0 "
                        "{\\b !Marfan!}\\par Tall and thin!Z!\\par}",
                        context.freeTextKey);

    // The screen below: a field with the focus and the way into the free text.
    QDialog below;
    below.setObjectName(QStringLiteral("below"));
    below.resize(400, 200);
    auto* field = new QLineEdit(&below);
    field->setObjectName(QStringLiteral("belowField"));
    auto* open = new QPushButton(QStringLiteral("&Open the free text"), &below);
    open->move(0, 60);
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, &below, [&] {
        RichEditForm freeText(context, &below);
        freeText.exec();
    });
    field->setFocus();

    Journey journey({
        {"the screen below: open the free text", screen("below", "belowField"), {alt(Qt::Key_O)}},
        // The screen opens with the focus on its save button; the text is one step back.
        {"the free text: a change, then Exit",
         screen("RichEditForm", "SSCommand1"),
         {key(Qt::Key_Backtab), key(Qt::Key_End, Qt::ControlModifier),
          typed(QStringLiteral(" More.")), alt(Qt::Key_X)}},
        {"\"...save the changes?\": No", box("save the changes"), {alt(Qt::Key_N)}},
        // The first No of a run left the box's window active and the keyboard nowhere.
        {"the screen below, again with the keyboard",
         screen("below", "belowField"),
         {alt(Qt::Key_O)}},
        {"the free text again",
         screen("RichEditForm", "SSCommand1"),
         {key(Qt::Key_Backtab), typed(QStringLiteral("x")), alt(Qt::Key_X)}},
        {"\"...save the changes?\": No again", box("save the changes"), {alt(Qt::Key_N)}},
        {"the screen below at last", screen("below", "belowField"), {key(Qt::Key_Escape)}},
    });
    below.exec();
    QTRY_VERIFY_WITH_TIMEOUT(journey.finished(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(journey.failure().isEmpty() || allScreensClosed(), 20000);
    QVERIFY2(journey.failure().isEmpty(), qPrintable(journey.failure()));
}

VELM_QTEST_OWN_MAIN(int argc, char** argv) {
    RealDisplay display;
    if (!display.started()) {
        return RealDisplay::kSkipped;
    }
    QApplication app(argc, argv);
    KeyboardJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keyboard_journey_test.moc"
