#pragma once
// Shows the message boxes of the editing rules through the program's dialogs.

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/kb_text.h"
#include "editing/edit_outcome.h"

namespace velm {

inline MessageAnswer showEditMessage(AppContext& context, QWidget* parent, const Message& message) {
    return context.dialogs.message(parent, displayText(message.text), displayText(message.title),
                                   message.buttons, message.icon);
}

// The beep first, then the message, as an outcome asks.
inline void showEditOutcome(AppContext& context, QWidget* parent, const EditOutcome& outcome) {
    if (outcome.beep) {
        context.dialogs.beep();
    }
    if (outcome.message) {
        showEditMessage(context, parent, *outcome.message);
    }
}

} // namespace velm

#include "editing/editing_save.h"
#include "kb/database_writer.h"
#include "merge/merged_save.h"

namespace velm {

// The editing saver with the program's file, key and change-log identity. Shows
// nothing: the outcome's message says "Changes Saved" or why nothing was written.
inline EditingSaveOutcome saveEdits(AppContext& context) {
    EditingSaveTarget target;
    target.file = context.programDir.databaseFile();
    target.key = context.databaseKey;
    target.userName = context.identity.userName;
    target.computerName = context.identity.computerName;
    target.date = todayChangeLogDate();
    // A merge saved in this run is kept as the next backup before the first save
    // replaces it, so the merge is never lost unasked.
    if (context.databaseStatus == LoadStatus::Loaded && context.mergedDatabase.awaitingBackup) {
        if (const std::string why =
                keepMergedDatabaseAsBackup(context.mergedDatabase, context.programDir.path());
            !why.empty()) {
            EditingSaveOutcome refused;
            refused.error = why;
            refused.message.text = why;
            return refused;
        }
    }
    return saveEditedDatabase(context.store, context.editing, context.databaseStatus, target);
}

// The same, showing its message.
inline EditingSaveOutcome saveEditsFromScreen(AppContext& context, QWidget* parent) {
    const EditingSaveOutcome outcome = saveEdits(context);
    showEditMessage(context, parent, outcome.message);
    return outcome;
}

} // namespace velm
