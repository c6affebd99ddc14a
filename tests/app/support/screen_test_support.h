#pragma once
// What the screen tests share: an application context over a given knowledge base (and
// one over the small diagnosis fixture), and helpers that click list lines and find
// controls.

#include "app/app_context.h"
#include "diagnosis/diag_fixture.h"
#include "kb/knowledge_base.h"
#include "screen_controls.h"
#include "scripted_dialogs.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

namespace velm {

// A context over `kb`, as the program has it after start-up: the tables loaded (and
// counting as saved), the diagnosis state reset, the program directory a fresh
// temporary folder and every dialog answered by `dialogs`.
struct ScreenFixture {
    explicit ScreenFixture(KnowledgeBase kb)
        : context(dialogs, ProgramDir(dir.path().toStdString())) {
        context.store.replace(std::move(kb));
        ResetDiagnosis(context.diagnosis, context.store.kb());
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
};

// The context over the small diagnosis fixture.
struct DiagnosisScreensFixture : ScreenFixture {
    DiagnosisScreensFixture() : ScreenFixture(test::diagnosisFixture()) {}
};

inline QStringList lines(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts.append(list->item(i)->text());
    }
    return texts;
}

inline QPoint lineCentre(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty()) {
        qFatal("no line %s", qPrintable(text));
    }
    list->scrollToItem(items.front());
    return list->visualItemRect(items.front()).center();
}

inline void clickLine(QListWidget* list, const QString& text) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lineCentre(list, text));
}

inline void doubleClickLine(QListWidget* list, const QString& text) {
    const QPoint at = lineCentre(list, text);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline QWidget* visibleTopLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

} // namespace velm
