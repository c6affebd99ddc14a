#include "app/help_launcher.h"

#include "app/app_context.h"
#include "app/dialogs.h"

#include <QString>

#include <filesystem>
#include <system_error>

#ifdef VELM_HAVE_HELP_WINDOW
#include "app/help/help_window.h"
#include "kb/box_titles.h"
#endif

namespace velm {

namespace {
const QString kHelpTitle = QString::fromLatin1(kExpertSystemTitle);
}

void showApplicationHelp(AppContext& context, QWidget* parent) {
    // Before the first reset the help file has no name yet; it is always the same one.
    const std::filesystem::path file =
        context.helpFile.empty() ? context.programDir.helpFile() : context.helpFile;
    const QString shownPath = QString::fromStdString(file.string());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        context.dialogs.message(parent,
                                QStringLiteral("The help file was not found:\r\n") + shownPath,
                                kHelpTitle, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
#ifdef VELM_HAVE_HELP_WINDOW
    QString reason;
    if (!openHelpWindow(parent, shownPath, &reason)) {
        QString text = QStringLiteral("The help file could not be opened:\r\n") + shownPath;
        if (!reason.isEmpty()) {
            text += QStringLiteral("\r\n") + reason;
        }
        context.dialogs.message(parent, text, kHelpTitle, MessageButtons::Ok,
                                MessageIcon::Exclamation);
    }
#else
    context.dialogs.message(
        parent, QStringLiteral("This build has no help viewer; the help file is:\r\n") + shownPath,
        kHelpTitle, MessageButtons::Ok, MessageIcon::Information);
#endif
}

} // namespace velm
