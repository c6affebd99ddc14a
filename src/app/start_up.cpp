#include "app/start_up.h"

#include "app/app_context.h"
#include "app/app_reset.h"
#include "app/dialogs.h"
#include "kb/database_loader.h"
#include "kb/keys.h"

#include <string>

namespace velm {

namespace {
QString messageText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

std::string StartUp::partlyReadText(int syndromesRead) {
    const std::string start = "The VELM database file 'expert.txt' was not read completely: ";
    if (syndromesRead == 0) {
        return start + "none of its syndromes could be read, and changes cannot be saved.";
    }
    const std::string read =
        syndromesRead == 1 ? std::string("only 1 syndrome could be read")
                           : "only " + std::to_string(syndromesRead) + " syndromes could be read";
    return start + read + ". You can look at what was read, but changes cannot be saved.";
}

bool StartUp::run(AppContext& context, QWidget* messageParent) {
    if (const auto problem = keyOverrideProblem()) {
        context.dialogs.message(messageParent, messageText(*problem), QString(),
                                MessageButtons::Ok);
        return false;
    }
    context.databaseKey = databaseKey();
    context.freeTextKey = freeTextKey();
    context.identity = querySystemIdentity();
    context.pictureKey = pictureKey();

    LoadOutcome outcome = loadDatabaseFile(context.programDir.databaseFile(), context.databaseKey);
    context.databaseStatus = outcome.status;
    switch (outcome.status) {
    case LoadStatus::NotFound:
        context.dialogs.message(messageParent, messageText(kDatabaseNotFoundMessage), QString(),
                                MessageButtons::Ok);
        return false;
    case LoadStatus::Corrupted:
        context.dialogs.message(messageParent, messageText(kDatabaseCorruptedMessage), QString(),
                                MessageButtons::Ok);
        break;
    case LoadStatus::ReadFault:
        // The tables hold only the part read before the fault: the user must know before
        // working on them, since no save will be allowed.
        context.dialogs.message(messageParent,
                                messageText(partlyReadText(outcome.kb.syndromeCount())), QString(),
                                MessageButtons::Ok, MessageIcon::Exclamation);
        break;
    case LoadStatus::Loaded:
        break;
    }
    context.store.replace(std::move(outcome.kb));

    ResetDiagnosis(context);
    return true;
}

} // namespace velm
