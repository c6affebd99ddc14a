/*
 * Builds an AppContext for each test whose store holds the parsed small fixture and whose program
 * directory is a fresh QTemporaryDir, so anything a screen saves can be read back by the test.
 * Messages go through a ScriptedDialogs object, which records them and hands out answers the test
 * has queued. The row helpers reach rows through the view's model at column 0, so they work on any
 * QAbstractItemView.
 */
#pragma once
// What the editing screen tests share: an application context over the small fixture
// in a temporary program directory, and helpers to find and drive controls.

#include "app/app_context.h"
#include "kb/database_loader.h"
#include "screen_controls.h"
#include "scripted_dialogs.h"

#include <QAbstractItemView>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace velm {

// A missing or unparsable fixture stops the whole run with qFatal, because no screen test can do
// anything without it.
inline KnowledgeBase editingFixtureKb() {
    QFile file(QStringLiteral(VELM_FIXTURES_DIR "/kb/small.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("no fixture");
    }
    LoadOutcome loaded = parseDatabase(file.readAll().toStdString());
    if (!loaded.ok()) {
        qFatal("fixture does not load");
    }
    return std::move(loaded.kb);
}

struct EditingScreensFixture {
    // Members are built in declaration order, so dir and dialogs exist before context is
    // constructed from them. Moving context above dir would hand it the path of a directory that
    // has not been made yet.
    EditingScreensFixture() : context(dialogs, ProgramDir(dir.path().toStdString())) {
        context.store.replace(editingFixtureKb());
        context.databaseStatus = LoadStatus::Loaded;
        context.databaseKey = "database-key-of-thirty-two-chars";
        context.freeTextKey = "free-text-key-17c";
        context.identity = {"curator", "clinic-pc"};
        // Fills every slot with an empty PickedFinding, so tests can assign pickedFindings[0]
        // directly without growing the vector.
        context.editing.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
    }
    // Resolves a name inside the temporary program directory, for example expert.txt written by a
    // save.
    std::filesystem::path file(const char* name) const {
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
};

inline QStringList modelLines(const QAbstractItemView* view) {
    QStringList lines;
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        lines.append(view->model()->index(i, 0).data().toString());
    }
    return lines;
}

inline void clickRow(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the row. A row
    // scrolled out of view would give a point outside the widget.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline void doubleClickRow(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // A plain click comes first so the row is current before the double click arrives.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Unlike indexOf, a missing line aborts the run instead of returning -1 into later calls.
inline int rowOf(const QAbstractItemView* view, const QString& text) {
    const QStringList lines = modelLines(view);
    const int row = static_cast<int>(lines.indexOf(text));
    if (row < 0) {
        qFatal("no line %s", qPrintable(text));
    }
    return row;
}

} // namespace velm
