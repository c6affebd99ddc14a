#include "app/app_context.h"
#include "app/app_reset.h"
#include "app/velm_screen.h"
#include "qtest_group.h"
#include "scripted_dialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velm;

class VelmScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void f1ReportsAMissingHelpFileOnAnyScreen();
    void escClosesTheScreen();
    void f1OpensTheHelpFileOfTheProgramDirectory();
    void aDamagedHelpFileIsReported();
};

namespace {
// A screen of the given name over a program directory, reset and shown.
struct ShownScreen {
    ScriptedDialogs dialogs;
    AppContext context;
    VelmScreen screen;
    ShownScreen(const QString& programDir, const QString& name)
        : context(dialogs, ProgramDir(programDir.toStdString())),
          screen((ResetDiagnosis(context), context), name, nullptr) {
        screen.show();
    }
    bool active() { return QTest::qWaitForWindowActive(&screen); }
};

int visibleWindows() {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        count += widget->isVisible() ? 1 : 0;
    }
    return count;
}
} // namespace

void VelmScreenTest::f1ReportsAMissingHelpFileOnAnyScreen() {
    QTemporaryDir dir;
    ShownScreen shown(dir.path(), QStringLiteral("itemselect"));
    QVERIFY(shown.active());
    QTest::keyClick(&shown.screen, Qt::Key_F1);
    const auto messages = shown.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QVERIFY(messages[0].text.contains(QString::fromStdString(shown.context.helpFile.string())));
    QCOMPARE(messages[0].parent, &shown.screen);
    QVERIFY(shown.screen.isVisible());
}

void VelmScreenTest::escClosesTheScreen() {
    ScriptedDialogs dialogs;
    AppContext context(dialogs, ProgramDir("."));
    VelmScreen screen(context, QStringLiteral("viewitems"), nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QVERIFY(dialogs.records().empty());
}

void VelmScreenTest::f1OpensTheHelpFileOfTheProgramDirectory() {
#ifdef VELM_HELP_CHM
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(VELM_HELP_CHM), dir.filePath(QStringLiteral("VELM.chm"))));
    ShownScreen shown(dir.path(), QStringLiteral("topicselect"));
    QVERIFY(shown.active());
    const int before = visibleWindows();
    QTest::keyClick(&shown.screen, Qt::Key_F1);
    QVERIFY(shown.dialogs.records().empty());
    QTRY_COMPARE(visibleWindows(), before + 1);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &shown.screen) {
            widget->close();
        }
    }
#else
    QSKIP("this build makes no help file");
#endif
}

void VelmScreenTest::aDamagedHelpFileIsReported() {
#ifdef VELM_TEST_HELP_VIEWER
    QTemporaryDir dir;
    QFile garbage(dir.filePath(QStringLiteral("VELM.chm")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a compiled help file at all");
    garbage.close();
    ShownScreen shown(dir.path(), QStringLiteral("ask"));
    QVERIFY(shown.active());
    QTest::keyClick(&shown.screen, Qt::Key_F1);
    const auto messages = shown.dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QVERIFY(messages[0].text.startsWith(QStringLiteral("The help file could not be opened:\r\n")));
    QVERIFY(shown.screen.isVisible());
#else
    QSKIP("this build has no help viewer");
#endif
}

VELM_QTEST_MAIN(VelmScreenTest)
#include "velm_screen_test.moc"
