// Every editing screen fits a 1024 x 768 display with no control clipped by its screen
// or overlapping another. With VELM_SCREENSHOT_DIR set, each screen is also saved as
// editing-<name>.png there.

#include "editing/ui/editfindg.h"
#include "editing/ui/editsynd.h"
#include "editing/ui/itemedit.h"
#include "editing/ui/viewsyndromes.h"
#include "qtest_group.h"

#include "editing_screen_fixture.h"

#include <QDir>
#include <QListView>

namespace velm {

// Opens each editing screen in turn and checks its size and the placement of its direct child
// controls.
class ScreenGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void screensFitAndNothingOverlaps();

  private:
    void check(QDialog& screen, const QString& file);
};

void ScreenGeometryTest::check(QDialog& screen, const QString& file) {
    // The window must be exposed before geometry is read, so that sizes reflect the final layout.
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY2(screen.width() <= 1024 && screen.height() <= 768, qPrintable(screen.objectName()));
    QList<QWidget*> shown;
    // Only visible, named direct children are checked. Unnamed or hidden widgets and nested
    // controls are skipped.
    for (QWidget* child : screen.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->objectName().isEmpty()) {
            continue;
        }
        // A child counts as clipped when its geometry is not wholly inside the dialog's own rect.
        QVERIFY2(screen.rect().contains(child->geometry()),
                 qPrintable(screen.objectName() + QLatin1Char('.') + child->objectName() +
                            QStringLiteral(" clipped")));
        shown.append(child);
    }
    // Each pair is compared once, since j starts after i.
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(screen.objectName() + QStringLiteral(": ") +
                                shown[i]->objectName() + QStringLiteral(" overlaps ") +
                                shown[j]->objectName()));
        }
    }
    // Screenshots are saved only when the variable is set and not empty.
    const QString dir = qEnvironmentVariable("VELM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(screen.grab().save(QDir(dir).filePath(file)));
    }
}

void ScreenGeometryTest::screensFitAndNothingOverlaps() {
    EditingScreensFixture f;
    {
        ViewSyndromes list(f.context, nullptr);
        // A syndrome row is selected first, so the screen is measured with a selection shown.
        clickRow(control<QListView>(&list, "listingbox"), 1);
        check(list, QStringLiteral("editing-viewsyndromes.png"));
    }
    // Each screen lives in its own block and is destroyed before the context is changed for the
    // next one.
    f.context.editing.currentSyndromeName = "Marfan";
    {
        // Built without openFindingsEditor and with default openers, using only the current
        // syndrome name.
        EditSynd editor(f.context, nullptr);
        check(editor, QStringLiteral("editing-editsynd.png"));
    }
    f.context.editing.pickerSide = 1;
    {
        EditFindg topics(f.context, nullptr);
        check(topics, QStringLiteral("editing-editfindg.png"));
    }
    f.context.editing.pickerTopic = "Skeletal";
    // One pick is present so the picks box of ItemEdit is measured with content.
    f.context.editing.pickedFindings[0] = {"Sensorineural deafness", 450002};
    f.context.editing.pickedCount = 1;
    {
        ItemEdit findings(f.context, nullptr);
        check(findings, QStringLiteral("editing-itemedit.png"));
    }
}

} // namespace velm

VELM_QTEST_MAIN(velm::ScreenGeometryTest)
#include "screen_geometry_test.moc"
