#include "richtext/free_text_document.h"

#include "kb/database_cipher.h"
#include "kb/file_bytes.h"

#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QTextCursor>

#include <algorithm>

namespace velm {

namespace {
const QString kClosingMarker = QStringLiteral("!Z!");
constexpr int kClosingLength = 3;

QString trimBlanks(const QString& name) {
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && name[from] == QLatin1Char(' ')) {
        ++from;
    }
    while (to > from && name[to - 1] == QLatin1Char(' ')) {
        --to;
    }
    return name.mid(from, to - from);
}
} // namespace

QString freeTextHelpText() {
    const QString pp = QStringLiteral("\r\r");
    return QStringLiteral(
               "In this screen you can view the selected syndrome comments/free text. ") +
           QStringLiteral("You can add/edit free text for the selcted syndrome as needed. ") +
           QStringLiteral(
               "You can also use different fonts and text styles. Just select the text ") +
           QStringLiteral("and select your font option from under the font menu. ") + pp +
           QStringLiteral("If you are entring a large piece of text ") +
           QStringLiteral("it is best if you type your entry in a word processor in the format ") +
           QStringLiteral("you wish. Select the text you have typed and press the copy ") +
           QStringLiteral("button in your word processor. Now turn to the VELM Free Text Box. ") +
           QStringLiteral("Position the cursor at the place you want to put your text and ") +
           QStringLiteral("press Ctrl-V key to paste your entry.") + pp +
           QStringLiteral("Please do not insert pictures or tables in this box.") + pp +
           QStringLiteral("You have to save the text changes to the VELM database when asked. "
                          "Otherwise ") +
           QStringLiteral(" the added/amended text for the selected syndrome will be lost.") + pp +
           QStringLiteral("Press F1 for additional help.") + pp;
}

QString freeTextWriteFailedMessage(const std::string& reason) {
    return QStringLiteral("The free text could not be saved to VELM.rtf: ") +
           QString::fromStdString(reason) + QLatin1Char('.');
}

FreeTextBlocks findFreeTextBlocks(const QString& view) {
    FreeTextBlocks result;
    result.anyClosingMarker = view.contains(kClosingMarker);
    qsizetype from = 0;
    while (from < view.size()) {
        const qsizetype open = view.indexOf(QLatin1Char('!'), from);
        if (open < 0) {
            break;
        }
        const qsizetype close = view.indexOf(QLatin1Char('!'), open + 1);
        if (close < 0) {
            break;
        }
        const QString name = view.mid(open + 1, close - open - 1);
        if (name == QLatin1String("Z")) {
            // A closing marker with no name marker before it: blocks start behind it.
            from = close + 1;
            continue;
        }
        if (name.isEmpty() || name.contains(QLatin1Char('\n'))) {
            // Not a name marker; the second "!" may open one.
            from = close;
            continue;
        }
        FreeTextBlock block;
        block.name = name;
        block.nameMarker = static_cast<int>(open);
        block.body = static_cast<int>(close + 1);
        const qsizetype end = view.indexOf(kClosingMarker, close + 1);
        if (end < 0) {
            block.closing = static_cast<int>(view.size());
            result.unclosed = block;
            break;
        }
        block.closing = static_cast<int>(end);
        result.blocks.push_back(block);
        from = end + kClosingLength;
    }
    return result;
}

FreeTextLookup findFreeTextBlock(const QString& view, const QString& name) {
    FreeTextLookup lookup;
    const FreeTextBlocks found = findFreeTextBlocks(view);
    for (const FreeTextBlock& b : found.blocks) {
        if (b.name == name) {
            lookup.block = b;
            return lookup;
        }
    }
    const QString marker = QLatin1Char('!') + name + QLatin1Char('!');
    const qsizetype at = view.indexOf(marker);
    if (at < 0) {
        return lookup;
    }
    const qsizetype end = view.indexOf(kClosingMarker, at + marker.size());
    if (end < 0) {
        lookup.markerWithoutClosing = true;
        return lookup;
    }
    FreeTextBlock block;
    block.name = name;
    block.nameMarker = static_cast<int>(at);
    block.body = static_cast<int>(at + marker.size());
    block.closing = static_cast<int>(end);
    lookup.block = block;
    return lookup;
}

bool rtfReadCompletely(QByteArrayView rtf) {
    if (!rtf.startsWith("{\\rtf")) {
        return true;
    }
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const qsizetype size = rtf.size();
    int depth = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                return true;
            }
        } else if (c == '\\' && i + 1 < size) {
            if (!isLetter(rtf[i + 1])) {
                ++i; // a control symbol: an escaped brace or backslash is text
                continue;
            }
            qsizetype j = i + 1;
            while (j < size && isLetter(rtf[j])) {
                ++j;
            }
            const QByteArrayView word = rtf.sliced(i + 1, j - i - 1);
            long long parameter = 0;
            bool hasParameter = false;
            if (j < size && rtf[j] == '-') {
                ++j;
            }
            while (j < size && isDigit(rtf[j])) {
                hasParameter = true;
                parameter = std::min<long long>(parameter * 10 + (rtf[j] - '0'), size);
                ++j;
            }
            if (j < size && rtf[j] == ' ') {
                ++j; // the delimiter belongs to the control word
            }
            if (word == "bin" && hasParameter) {
                j += parameter; // binary data, braces in it included
            }
            i = j - 1;
        }
    }
    return false;
}

std::optional<QByteArray> readFreeTextRtf(const std::filesystem::path& file, std::string_view key) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    const auto plain = openEnvelope(*bytes, key);
    if (!plain) {
        return std::nullopt;
    }
    return QByteArray(plain->data(), static_cast<qsizetype>(plain->size()));
}

FreeTextDocument::FreeTextDocument() {
    document_.setUndoRedoEnabled(false);
}

void FreeTextDocument::loadFile(const std::filesystem::path& file, std::string_view key) {
    loadRtf(readFreeTextRtf(file, key).value_or(QByteArray()));
}

void FreeTextDocument::loadRtf(const QByteArray& rtf) {
    velm::loadRtf(document_, rtf);
    block_ = FreeTextBlock{};
    complete_ = rtfReadCompletely(rtf);
}

FreeTextDocument::Opened FreeTextDocument::openBlock(const QString& rawName) {
    const QString name = trimBlanks(rawName);
    block_ = FreeTextBlock{};
    if (name.isEmpty()) {
        return Opened::Corrupted;
    }
    const auto findBlock = [&]() { return findFreeTextBlock(plainTextView(document_), name); };
    const FreeTextLookup found = findBlock();
    if (found.block) {
        block_ = *found.block;
        return Opened::Found;
    }
    // The marker is there but no closing marker follows it: a block added behind would
    // become part of its body, and the name would have two markers.
    if (found.markerWithoutClosing) {
        return Opened::Corrupted;
    }

    // AddSyndTF: the name marker as plain text followed by a copy of the document's last
    // closing marker, added at the end of the document.
    const QString view = plainTextView(document_);
    const qsizetype last = view.lastIndexOf(kClosingMarker);
    if (last < 0) {
        return Opened::Corrupted;
    }
    QTextDocument newBlock;
    newBlock.setDefaultFont(document_.defaultFont());
    {
        QTextCursor cursor(&newBlock);
        cursor.insertText(QLatin1Char('!') + name + QLatin1Char('!'), QTextCharFormat());
        insertRtf(cursor, writeRtf(document_, static_cast<int>(last),
                                   static_cast<int>(last) + kClosingLength));
    }
    QTextCursor end(&document_);
    end.movePosition(QTextCursor::End);
    const int at = end.position();
    insertRtf(end, writeRtf(newBlock));
    // The block found must be the one just added.
    if (const FreeTextLookup added = findBlock(); added.block && added.block->nameMarker == at) {
        block_ = *added.block;
        return Opened::Added;
    }
    return Opened::Corrupted;
}

QByteArray FreeTextDocument::bodyRtf() const {
    return writeRtf(document_, block_.body, block_.closing);
}

QString FreeTextDocument::bodyPlainText() const {
    return plainTextView(document_).mid(block_.body, block_.bodyLength());
}

void FreeTextDocument::replaceBody(const QByteArray& bodyRtf) {
    // The closing marker goes back in behind the body, as when the pieces are joined: a
    // paragraph that the new body merges with the markers' takes the formats it would
    // take there.
    const QByteArray closing = writeRtf(document_, block_.closing, block_.closing + kClosingLength);
    QTextCursor cursor(&document_);
    cursor.setPosition(block_.body);
    cursor.setPosition(block_.closing + kClosingLength, QTextCursor::KeepAnchor);
    insertRtf(cursor, bodyRtf);
    block_.closing = cursor.position();
    insertRtf(cursor, closing);
}

QByteArray FreeTextDocument::rtf() const {
    return writeRtf(document_);
}

QString FreeTextDocument::plainText() const {
    return plainTextView(document_);
}

FileWriteResult FreeTextDocument::write(const std::filesystem::path& file,
                                        std::string_view key) const {
    if (!complete_) {
        return {false, "the file was not read completely, so it is not saved over"};
    }
    const QByteArray text = rtf();
    const std::string_view plain(text.constData(), static_cast<std::size_t>(text.size()));
    AtomicWriteSteps steps;
    steps.prove = [&](std::string_view written) -> std::string {
        const auto opened = openEnvelope(written, key);
        if (!opened || *opened != plain) {
            return "the enciphered text does not read back as written";
        }
        if (std::any_of(plain.begin(), plain.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 128; })) {
            return "the document holds characters the file cannot carry";
        }
        return {};
    };
    return writeFileAtomically(file, sealEnvelope(plain, key), steps);
}

bool bodyCarriesClosingMarker(const QString& bodyPlainText) {
    return bodyPlainText.contains(kClosingMarker);
}

} // namespace velm
