/*
 * Renames a syndrome inside the enciphered free-text store by editing the store's rich-text
 * document in place. renameInFreeText reads the file, opens the envelope, loads the RTF into a
 * QTextDocument and asks freeTextRenameRanges for the spans of the plain-text view to replace;
 * these offsets are cursor positions, because the view has one character per position.
 * freeTextRenameRanges keeps whole-word, case-insensitive hits of the old name that do not lie
 * wholly inside a span from protectedRanges. The spans are replaced from the last one back, then
 * the document is written as RTF, sealed and written atomically with a read-back proof.
 * FreeTextStoreRenamer adapts this to the core's interface and turns Windows-1252 names into
 * QStrings.
 */
#include "richtext/free_text_rename.h"

#include "kb/atomic_file.h"
#include "kb/database_cipher.h"
#include "kb/file_bytes.h"
#include "kb/text_encoding.h"
#include "richtext/free_text_document.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace velm {

namespace {

// A letter, digit or underscore; a hit bordered by one of these is part of a longer word and is
// not renamed.
bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Ranges that a replacement must not fall inside: every other syndrome's full name
// wherever it stands (in its marker or in body text, in any letter case: renaming
// "Duane" leaves "Duane-radial ray syndrome" alone), and any marker whose name is the
// old name in another letter case. Only names that hold the old name can hold a
// replacement, so the others are not searched for.
QList<QPair<int, int>> protectedRanges(const QString& plain, const QString& oldName,
                                       const QStringList& otherNames) {
    QList<QPair<int, int>> ranges;
    // Records every case-insensitive hit of `text`, stepping one character at a time so that
    // overlapping hits are all found; a hit whose exact letters equal `except` is skipped.
    const auto addAll = [&](const QString& text, const QString& except) {
        for (int at = plain.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = plain.indexOf(text, at + 1, Qt::CaseInsensitive)) {
            if (!except.isEmpty() && plain.mid(at, text.size()) == except) {
                continue;
            }
            ranges.append({at, static_cast<int>(text.size())});
        }
    };
    // Example: with old name "Duane", an other name "Duane-radial ray syndrome" protects every
    // place that full name stands, while an other name "DUANE" adds nothing here.
    for (const QString& name : otherNames) {
        // A name that is the old one in another letter case would protect every
        // occurrence; its marker is protected below.
        if (name.contains(oldName, Qt::CaseInsensitive) &&
            name.compare(oldName, Qt::CaseInsensitive) != 0) {
            addAll(name, QString());
        }
    }
    const QString marker = QLatin1Char('!') + oldName + QLatin1Char('!');
    // The exact-case marker "!Duane!" is kept out of the protected spans, so it gets renamed;
    // "!DUANE!" or "!duane!" stays protected.
    addAll(marker, marker);
    return ranges;
}

} // namespace

QList<QPair<int, int>> freeTextRenameRanges(const QString& plain, const QString& oldName,
                                            const QStringList& otherNames) {
    QList<QPair<int, int>> ranges;
    // An empty old name would match at every offset, so no span is returned.
    if (oldName.isEmpty()) {
        return ranges;
    }
    const auto protectedOnes = protectedRanges(plain, oldName, otherNames);
    int from = 0;
    while (true) {
        const int at = plain.indexOf(oldName, from, Qt::CaseInsensitive);
        if (at < 0) {
            break;
        }
        const int end = at + oldName.size();
        // Whole word: the characters just before and after the hit, where there are any, are not
        // word characters; "Duane's" qualifies, "Duanes" does not.
        const bool wholeWord = (at == 0 || !isWordCharacter(plain.at(at - 1))) &&
                               (end == plain.size() || !isWordCharacter(plain.at(end)));
        bool inProtected = false;
        for (const auto& range : protectedOnes) {
            // A hit counts as protected only when it lies wholly inside a span; a hit that merely
            // overlaps one is still replaced.
            if (at >= range.first && end <= range.first + range.second) {
                inProtected = true;
                break;
            }
        }
        if (wholeWord && !inProtected) {
            ranges.append({at, oldName.size()});
            // An accepted hit resumes the search behind it, so spans never overlap; a rejected one
            // moves on by one character.
            from = end;
        } else {
            from = at + 1;
        }
    }
    return ranges;
}

FreeTextRenameResult renameInFreeText(const std::filesystem::path& store, const std::string& key,
                                      const QString& oldName, const QString& newName,
                                      const QStringList& otherNames) {
    FreeTextRenameResult result;
    const auto bytes = readFileBytes(store);
    if (!bytes) {
        // A missing or unreadable store, or one whose envelope does not open with the key, is
        // reported as skipped rather than as an error.
        result.skipped = true;
        return result;
    }
    const auto rtf = openEnvelope(*bytes, key);
    if (!rtf) {
        result.skipped = true;
        return result;
    }
    // Checked on the raw RTF before loading, because a document loaded from a store that ends
    // inside a group would be written back without its unread part.
    if (!rtfReadCompletely(QByteArrayView(rtf->data(), static_cast<qsizetype>(rtf->size())))) {
        result.error = "VELM.rtf was not read completely (it ends inside a group), so it is not "
                       "written";
        return result;
    }
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    loadRtf(document, QByteArrayView(rtf->data(), static_cast<qsizetype>(rtf->size())));
    const QString plain = plainTextView(document);
    const auto ranges = freeTextRenameRanges(plain, oldName, otherNames);
    // With no hit there is no write at all; the result reports neither written nor error.
    if (ranges.isEmpty()) {
        return result;
    }
    // From the end, so that earlier offsets stay valid.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        // The replacement takes the format of the first replaced character.
        QTextCursor first(&document);
        // A cursor's char format is that of the character before its position, so start + 1 yields
        // the format of the first replaced character, e.g. bold for a bold "Duane".
        first.setPosition(it->first + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.insertText(newName, format);
    }
    const std::string rewritten = writeRtf(document).toStdString();
    AtomicWriteSteps steps;
    // The proof reopens the sealed bytes with the same key and requires exactly the RTF produced;
    // a non-empty string is the reason the proof failed, and it comes back in the write result.
    steps.prove = [&](std::string_view written) -> std::string {
        const auto back = openEnvelope(written, key);
        return back && *back == rewritten ? std::string()
                                          : std::string("the written store does not read back");
    };
    const FileWriteResult write = writeFileAtomically(store, sealEnvelope(rewritten, key), steps);
    if (!write.ok) {
        result.error = write.reason;
        return result;
    }
    result.written = true;
    // The count is the number of spans, i.e. occurrences replaced, not characters.
    result.replacements = static_cast<int>(ranges.size());
    return result;
}

namespace {
// Names arrive as Windows-1252 bytes; converting them through UTF-8 gives the QString that is
// searched in the view.
QString storedName(const std::string& name) {
    return QString::fromStdString(windows1252ToUtf8(name));
}
} // namespace

FreeTextStoreRenamer::FreeTextStoreRenamer(std::filesystem::path file, std::string key)
    : file_(std::move(file)), key_(std::move(key)) {}

// The old, new and other names are converted the same way, and every call uses the store path and
// key fixed at construction.
FreeTextRenameResult
FreeTextStoreRenamer::renameSyndrome(const std::string& oldName, const std::string& newName,
                                     const std::vector<std::string>& otherNames) {
    QStringList others;
    others.reserve(static_cast<qsizetype>(otherNames.size()));
    for (const std::string& name : otherNames) {
        others.append(storedName(name));
    }
    return renameInFreeText(file_, key_, storedName(oldName), storedName(newName), others);
}

} // namespace velm
