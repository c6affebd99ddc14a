#include "help_window.h"

#include "chm_archive.h"
#include "help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace velm {

namespace {

QString fileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

HelpViewer* openViewerFor(const QString& chmPath) {
    const QString key = fileKey(chmPath);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<HelpViewer*>(widget);
        if (viewer && fileKey(viewer->filePath()) == key)
            return viewer;
    }
    return nullptr;
}

} // namespace

bool openHelpWindow(QWidget* parent, const QString& chmPath, QString* error) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (error)
            *error =
                QStringLiteral("The help can only be shown while the program's windows are open.");
        return false;
    }
    HelpViewer* viewer = openViewerFor(chmPath);
    if (!viewer) {
        auto archive = ChmArchive::open(chmPath, error);
        if (!archive)
            return false;
        // The window deletes itself when closed (or with the window it belongs to).
        viewer = new HelpViewer(std::move(archive), nullptr);
        viewer->goHome();
    }
    viewer->attachTo(parent);
    if (viewer->isMinimized())
        viewer->showNormal();
    else
        viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

} // namespace velm
