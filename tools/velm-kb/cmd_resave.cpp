// velm-kb resave: loads a database and writes it again with the program's saver.

#include "command.h"
#include "tool_support.h"

#include "kb/database_writer.h"
#include "kb/keys.h"
#include "platform/system_identity.h"

#include <iostream>

namespace velm::tool {
namespace {

int resave(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const auto parsed = parseArgs(args, {"user", "computer", "date", "syndrome"}, err, "resave");
    if (!parsed || parsed->positional.size() != 2) {
        err << "usage: velm-kb resave IN OUT [--user U] [--computer C] [--date D] "
               "[--syndrome NAME]\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(parsed->positional[1], "resave", err)) {
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(parsed->positional[0], outcome, err); code != kExitOk) {
        return code;
    }
    const SystemIdentity identity = querySystemIdentity();
    SaveContext context;
    context.userName = parsed->option("user").value_or(identity.userName);
    context.computerName = parsed->option("computer").value_or(identity.computerName);
    context.date = parsed->option("date").value_or(todayChangeLogDate());
    context.currentSyndromeName = parsed->option("syndrome").value_or("");
    const SaveResult result =
        saveDatabase(outcome.kb, parsed->positional[1], databaseKey(), context);
    if (!result.ok) {
        err << "velm-kb resave: " << withShownName(result.error, parsed->positional[1]) << "\n";
        return kExitWriteFailed;
    }
    return kExitOk;
}

const CommandRegistrar resaveCommand(
    {"resave", "IN OUT [--user U] [--computer C] [--date D] [--syndrome NAME]",
     "loads IN and writes it to OUT with the database saver, appending a change-log entry "
     "unless the user or computer name is empty",
     resave});

} // namespace
} // namespace velm::tool
