#pragma once
// What the attachment screen tests share: an application context in a temporary
// program directory whose current syndrome (editing state) is set as the syndromes
// list sets it, and a lookup of controls by name.

#include "app/app_context.h"
#include "screen_controls.h"
#include "scripted_dialogs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

namespace velm::test {

struct AttachmentsFixture {
    // Syndromes "Alport", "Marfan", "Usher"; Marfan (syndrome 2) is current and holds
    // `references` in this order.
    explicit AttachmentsFixture(const std::vector<std::string>& references = {})
        : context(dialogs, ProgramDir(dir.path().toStdString())) {
        KnowledgeBase kb;
        for (const char* name : {"Alport", "Marfan", "Usher"}) {
            Syndrome s;
            s.name = name;
            s.pictureColumn = {name, "END"};
            s.referenceColumn = {name, "END"};
            kb.syndromes.push_back(s);
        }
        Syndrome& marfan = kb.syndromes[1];
        marfan.referenceColumn = {"Marfan"};
        for (const auto& r : references) {
            marfan.referenceColumn.push_back(r);
        }
        marfan.referenceColumn.push_back("END");
        marfan.referenceEnd = static_cast<std::int16_t>(marfan.referenceColumn.size());
        context.store.replace(std::move(kb));
        context.freeTextKey = "0123456789ABCDEFG";
        makeCurrent(2, "Marfan");
    }

    void makeCurrent(int index, const std::string& name) {
        context.editing.currentSyndromeIndex = static_cast<std::int16_t>(index);
        context.editing.currentSyndromeName = name;
        context.editing.currentReferenceEnd =
            static_cast<std::int16_t>(context.store.kb().syndrome(index).referenceEnd);
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
};

// The screen fits a 1024 x 768 display; every visible control lies inside it, and no
// two visible controls overlap. With VELM_SCREENSHOT_DIR set, the screen is also saved
// there as `file`.
inline void checkGeometry(QWidget* screen, const QString& file) {
    QVERIFY(screen->frameGeometry().width() <= 1024);
    QVERIFY(screen->frameGeometry().height() <= 768);
    const QRect inside = screen->rect();
    QList<QWidget*> visible;
    for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            QVERIFY2(inside.contains(w->geometry()), qPrintable(w->objectName()));
            visible.append(w);
        }
    }
    for (qsizetype i = 0; i < visible.size(); ++i) {
        for (qsizetype j = i + 1; j < visible.size(); ++j) {
            QVERIFY2(!visible[i]->geometry().intersects(visible[j]->geometry()),
                     qPrintable(visible[i]->objectName() + " / " + visible[j]->objectName()));
        }
    }
    const QByteArray dir = qgetenv("VELM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QVERIFY(screen->grab().save(QString::fromLocal8Bit(dir) + "/" + file));
    }
}

} // namespace velm::test
