// Fuzzes the RTF reader. Any input must read without a crash, and the document read
// must survive our own writer: written and read again it has the same text and the
// same formatting, and writing that copy gives the same bytes.

#include "richtext/char_attributes.h"
#include "richtext/plain_text_view.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void ensureApplication() {
    // Documents and fonts need a QGuiApplication. It is never destroyed: at exit Qt's own
    // globals are gone before a static application would be, and destroying it then crashes.
    static QGuiApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_rtf_reader";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv).release();
    }();
    (void)application;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_rtf_reader: %s\n", what);
    std::abort();
}

std::vector<velm::CharAttributes> attributesByPosition(const QTextDocument& document) {
    std::vector<velm::CharAttributes> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const velm::CharAttributes a =
                velm::charAttributes(it.fragment().charFormat(), document.defaultFont());
            result.insert(result.end(), static_cast<std::size_t>(it.fragment().length()), a);
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ensureApplication();
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QTextDocument document;
    velm::loadRtf(document, input);
    const QString text = velm::plainTextView(document);
    if (text.size() != document.characterCount() - 1) {
        fail("plain-text view and cursor positions disagree");
    }

    const QByteArray written = velm::writeRtf(document);
    for (const char byte : written) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            fail("writer produced a byte beyond 7-bit ASCII");
        }
    }
    QTextDocument copy;
    velm::loadRtf(copy, written);
    if (velm::plainTextView(copy) != text) {
        fail("text changed on the way through the writer");
    }
    if (attributesByPosition(copy) != attributesByPosition(document)) {
        fail("formatting changed on the way through the writer");
    }
    if (velm::writeRtf(copy) != written) {
        fail("writing the copy gave other bytes");
    }
    return 0;
}
