#pragma once
// Every text the merge shows, exactly as the user sees it. Line breaks are written out:
// "\r" alone where the text has a bare carriage return, "\r\n" elsewhere.

#include <string_view>

namespace velm {

inline constexpr std::string_view kMergeScreenCaption = "Merge Databases";
inline constexpr std::string_view kMergeQuestionTitle = "VELM - Merge Databases";

// Loading the second database.
inline constexpr std::string_view kNotAVelmDatabaseMessage =
    "This is not a valid VELM Databse file";
inline constexpr std::string_view kOldVersionDatabaseMessage =
    "This is an old version database and could not be merged with the existing databse";
inline constexpr std::string_view kSecondDatabaseNotFoundMessage = "VELM Database file not found.";
inline constexpr std::string_view kSecondDatabaseCorruptedMessage =
    "VELM Database file is correupted, please replace.";

// The question once the second database is loaded, and its answer.
inline constexpr std::string_view kMergeQuestion =
    "Merge the database you have just loaded with the one in memory?\r\r"
    "Press YES to merge, NO to exit.\r\r";
inline constexpr std::string_view kDatabasesMergedMessage = "The 2 databases are merged...";

// Saving.
inline constexpr std::string_view kMergeFirstMessage =
    "Please load and merge a second database first";
inline constexpr std::string_view kMergedDatabaseSavedMessage = "Merged Database Saved...";
inline constexpr std::string_view kMergedSavedAsPrefix =
    "The merged database is saved as default database 'expert.txt'\r"
    "The old database is saved as: ";
inline constexpr std::string_view kErrorInSavingFile = "Error in Saving file";
// The merged file was saved but could not be loaded back to work on.
inline constexpr std::string_view kMergedDatabaseNotAdopted =
    "The merged database could not be read back from 'expert.txt', so the program goes on "
    "with the database it started with; the merged file is kept as a backup before the next "
    "save. Restart VELM to work on the merged database.";

// The database in memory cannot take part in a merge.
inline constexpr std::string_view kMemoryNotLoadedMessage =
    "The database in memory did not load completely, so no database can be merged with it.";
inline constexpr std::string_view kMemoryOldVersionMessage =
    "The database in memory is an old version database (five-digit codes), so no database can "
    "be merged with it.";

// The instruction text of the screen; "\r\n" where the text breaks its lines.
inline constexpr std::string_view kMergeInstructionText =
    "When running VELM, the default database 'expert.txt' in the VELM directory will be loaded "
    "into memory. "
    "To merge another database with the default database in memory, "
    "load the second database by clicking the 'open file' button, above. "
    "Browse your storage medium and click on the second database to load it.\r\n\r\n"
    "You will be asked if you wish to merge the 2 databases. "
    "You need to answer 'Yes' to proceed. "
    "Do not forget to save your new merged database by clicking 'save Merged Database'.\r\n\r\n"
    "The new merged database will be saved as the default database 'expert.txt' in VELM "
    "directory "
    "and the original database will be renamed as expert.bk* in VELM directory as well.";

} // namespace velm
