// velm-kb freetext blocks|show|set: the syndromes' blocks of the free-text document,
// read and written as the free-text screen does. The rich-text layer needs a
// QGuiApplication; one is made on the offscreen platform the first time a command
// runs, so the tool needs no display.

#include "command.h"
#include "tool_support.h"

#include "kb/database_cipher.h"
#include "kb/keys.h"
#include "richtext/free_text_document.h"

#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <ostream>

namespace velm::tool {
namespace {

// Returned by findBlock when the name has no marker in the document.
constexpr int kExitNoBlock = 1;
// Returned by set when the new body, as the editor would show it, holds "!Z!".
constexpr int kExitClosingMarkerInBody = 6;

// Shared by every subcommand and by the dispatcher for any wrong argument count or unknown
// subcommand.
constexpr const char* kUsage = "usage: velm-kb freetext blocks VELM.rtf\n"
                               "       velm-kb freetext show VELM.rtf NAME\n"
                               "       velm-kb freetext set VELM.rtf NAME BODYFILE [--rtf]\n";

// Idempotent: once any QCoreApplication exists it returns at once. The static QGuiApplication then
// lives until the program ends.
void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // The tool never shows a window, and the platform's notes about its environment are
    // not the tool's output.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only critical and fatal Qt messages reach stderr, with a velm-kb prefix. Debug, info and
    // warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "velm-kb: %s\n", qPrintable(text));
        }
    });
    // argc and argv are static because Qt requires them to stay valid for the whole lifetime of
    // the application object.
    static int argc = 1;
    static char name[] = "velm-kb";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// QString::toStdString yields UTF-8, which is what the tool prints.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// The document of `file`, or an exit code (2) with a message.
int loadDocument(const std::string& file, const char* command, FreeTextDocument& document,
                 std::ostream& err) {
    std::string why;
    const auto bytes = readInput(file, why);
    if (!bytes) {
        err << "velm-kb freetext " << command << ": cannot read " << shownName(file) << ": " << why
            << "\n";
        return kExitNotFound;
    }
    const auto plain = openEnvelope(*bytes, freeTextKey());
    // Same envelope handling as open-freetext. Both failures return kExitNotFound, and the
    // document is left unloaded.
    if (!plain) {
        err << "velm-kb freetext " << command << ": " << shownName(file)
            << (bytes->empty() ? " is empty\n" : " does not begin with [VELM\n");
        return kExitNotFound;
    }
    document.loadRtf(QByteArray(plain->data(), static_cast<qsizetype>(plain->size())));
    return kExitOk;
}

// The body as the editor shows it once loaded from its RTF.
QString editorText(const QByteArray& bodyRtf) {
    // Round-trips the RTF through a fresh QTextDocument and plainTextView, so comparisons and
    // lengths use the editor's view of the text rather than the raw RTF bytes.
    QTextDocument editor;
    loadRtf(editor, bodyRtf);
    return plainTextView(editor);
}

// Loads and rewrites the RTF, so two spellings that the writer renders identically compare equal.
QByteArray normalisedRtf(const QByteArray& rtf) {
    QTextDocument document;
    loadRtf(document, rtf);
    return writeRtf(document);
}

// Lists each block as a quoted name and its body length. A document with no closing marker at all
// is kExitCorrupted, while one with markers but no blocks prints nothing and exits 0.
int blocks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << kUsage;
        return kExitUsage;
    }
    FreeTextDocument document;
    if (const int code = loadDocument(args[0], "blocks", document, err); code != kExitOk) {
        return code;
    }
    const FreeTextBlocks found = findFreeTextBlocks(document.plainText());
    if (!found.anyClosingMarker) {
        err << "velm-kb freetext blocks: " << shownName(args[0]) << " holds no !Z!\n";
        return kExitCorrupted;
    }
    for (const FreeTextBlock& block : found.blocks) {
        out << '"' << utf8(block.name) << "\" " << block.bodyLength() << '\n';
    }
    return kExitOk;
}

// The block of `name`: found, or an exit code with a message.
int findBlock(const FreeTextDocument& document, const std::string& name, const char* command,
              std::ostream& err) {
    // Three outcomes: kExitOk when the block exists; kExitCorrupted when its marker has no "!Z!"
    // after it; kExitNoBlock otherwise.
    const FreeTextLookup found =
        findFreeTextBlock(document.plainText(), QString::fromStdString(name));
    if (found.block) {
        return kExitOk;
    }
    if (found.markerWithoutClosing) {
        err << "velm-kb freetext " << command << ": no !Z! behind the marker of \"" << name
            << "\"\n";
        return kExitCorrupted;
    }
    err << "velm-kb freetext " << command << ": no block \"" << name << "\"\n";
    return kExitNoBlock;
}

int show(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << kUsage;
        return kExitUsage;
    }
    FreeTextDocument document;
    if (const int code = loadDocument(args[0], "show", document, err); code != kExitOk) {
        return code;
    }
    if (const int code = findBlock(document, args[1], "show", err); code != kExitOk) {
        return code;
    }
    // openBlock's result is ignored because findBlock has already confirmed the block exists.
    document.openBlock(QString::fromStdString(args[1]));
    out << utf8(editorText(document.bodyRtf()));
    return kExitOk;
}

// "--rtf" may appear anywhere, even more than once. Every other argument is positional, in the
// order FILE NAME BODYFILE.
int set(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    bool rtfBody = false;
    for (const std::string& arg : args) {
        if (arg == "--rtf") {
            rtfBody = true;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& file = positional[0];
    const std::string& name = positional[1];
    // FILE is both read and rewritten in place, so it is checked against standard output like any
    // output target.
    if (refusesStandardOutput(file, "freetext set", err)) {
        return kExitUsage;
    }
    std::string why;
    // BODYFILE is read before the document, so a missing body is reported without touching FILE.
    const auto body = readInput(positional[2], why);
    if (!body) {
        err << "velm-kb freetext set: cannot read " << shownName(positional[2]) << ": " << why
            << "\n";
        return kExitNotFound;
    }
    FreeTextDocument document;
    if (const int code = loadDocument(file, "set", document, err); code != kExitOk) {
        return code;
    }
    // A document that ends inside a group is never rewritten; the command stops with
    // kExitCorrupted before any change.
    if (!document.readCompletely()) {
        err << "velm-kb freetext set: " << file
            << " was not read completely (it ends inside a group), so it is not written\n";
        return kExitCorrupted;
    }
    const QString wanted = QString::fromStdString(name);
    // A marker for this name with no "!Z!" behind it is refused before the body is built.
    if (findFreeTextBlock(document.plainText(), wanted).markerWithoutClosing) {
        err << "velm-kb freetext set: no !Z! behind the marker of \"" << name << "\"\n";
        return kExitCorrupted;
    }

    // The new body as RTF and as the editor would show it.
    QByteArray newRtf;
    // With --rtf the bytes are used as given. Otherwise the text has its line breaks normalised
    // and is inserted with a default character format into an empty document, which is then
    // written as RTF.
    if (rtfBody) {
        newRtf = QByteArray(body->data(), static_cast<qsizetype>(body->size()));
    } else {
        QTextDocument plain;
        QTextCursor cursor(&plain);
        cursor.insertText(normalisedLineBreaks(QString::fromStdString(*body)), QTextCharFormat());
        newRtf = writeRtf(plain);
    }
    const QString newText = editorText(newRtf);
    // Checked on the editor's text rather than the raw bytes, so a marker spelled with RTF escapes
    // is still caught.
    if (bodyCarriesClosingMarker(newText)) {
        err << "velm-kb freetext set: the body contains !Z!\n";
        return kExitClosingMarkerInBody;
    }

    // Found opens an existing block. Added means a block was created behind the closing marker.
    // Corrupted means there was no "!Z!" to add behind.
    const FreeTextDocument::Opened opened = document.openBlock(wanted);
    if (opened == FreeTextDocument::Opened::Corrupted) {
        err << "velm-kb freetext set: " << shownName(file)
            << " holds no !Z! to add a block behind\n";
        return kExitCorrupted;
    }
    const QByteArray oldRtf = document.bodyRtf();
    const QString oldText = editorText(oldRtf);
    if (opened == FreeTextDocument::Opened::Found) {
        // In RTF mode the normalised RTF of both sides is compared. In plain mode the old editor
        // text is compared with the normalised input, so a body differing only in line breaks
        // counts as unchanged.
        const bool same = rtfBody ? normalisedRtf(oldRtf) == normalisedRtf(newRtf)
                                  : oldText == normalisedLineBreaks(QString::fromStdString(*body));
        // Returns without writing, so an unchanged body leaves FILE as it was.
        if (same) {
            out << "unchanged \"" << name << "\"\n";
            return kExitOk;
        }
    }
    document.replaceBody(newRtf);
    // The whole document is written back enciphered with the free-text key. A failure returns
    // kExitWriteFailed.
    if (const FileWriteResult written = document.write(file, freeTextKey()); !written.ok) {
        err << "velm-kb freetext set: cannot write " << shownName(file) << ": " << written.reason
            << "\n";
        return kExitWriteFailed;
    }
    if (opened == FreeTextDocument::Opened::Added) {
        // Lengths are QString sizes, that is UTF-16 code units of the editor text. For example,
        // "saved "X" 120 -> 135".
        out << "added \"" << name << "\" " << newText.size() << '\n';
    } else {
        out << "saved \"" << name << "\" " << oldText.size() << " -> " << newText.size() << '\n';
    }
    return kExitOk;
}

// Dispatches on the first argument and hands on the rest. The application object is created only
// when a known subcommand runs, so usage errors never start Qt.
int freetext(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // A generic lambda, so each subcommand function is passed in and called with the same rest,
    // out and err.
    const auto run = [&](auto command) {
        ensureGuiApplication();
        return command(rest, out, err);
    };
    if (args[0] == "blocks") {
        return run(blocks);
    }
    if (args[0] == "show") {
        return run(show);
    }
    if (args[0] == "set") {
        return run(set);
    }
    err << kUsage;
    return kExitUsage;
}

const CommandRegistrar freetextCommand(
    {"freetext", "blocks VELM.rtf | show VELM.rtf NAME | set VELM.rtf NAME BODYFILE [--rtf]",
     "the syndromes' blocks of a free-text file: blocks lists \"NAME\" LENGTH; show prints a "
     "body as the editor shows it (exit 1 no block); set replaces a body as the editor's save "
     "does, adding the block when missing (exit 3 no !Z!, or the file was not read completely; "
     "5 not written; 6 body holds !Z!)",
     freetext});

} // namespace
} // namespace velm::tool
