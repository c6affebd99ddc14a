#include "app/app_context.h"
#include "app/app_reset.h"
#include "app/screen_openers.h"
#include "app/velm_screen.h"
#include "scripted_dialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velm;

class VelmScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void f1ReportsAMissingHelpFileOnAnyScreen();
    void escClosesTheScreen();
};

void VelmScreenTest::f1ReportsAMissingHelpFileOnAnyScreen() {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context(dialogs, ProgramDir(dir.path().toStdString()));
    ResetDiagnosis(context);
    VelmScreen screen(context, QStringLiteral("itemselect"), nullptr);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_F1);
    const auto messages = dialogs.messages();
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, QStringLiteral("Expert System (VELM)"));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QVERIFY(messages[0].text.contains(QString::fromStdString(context.helpFile.string())));
    QCOMPARE(messages[0].parent, &screen);
    QVERIFY(screen.isVisible());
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

QTEST_MAIN(VelmScreenTest)
#include "velm_screen_test.moc"
