#include "kb/database_writer.h"

#include "kb/atomic_file.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/format_limits.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace velm {

namespace {

void quotesToApostrophes(char* from, char* to) {
    while (from != to) {
        auto* quote =
            static_cast<char*>(std::memchr(from, '"', static_cast<std::size_t>(to - from)));
        if (quote == nullptr) {
            return;
        }
        *quote = '\'';
        from = quote + 1;
    }
}

// Builds the file text through a raw cursor: the buffer is sized once from an estimate
// (and never cleared first) and only grows (rarely) when an item would not fit, so
// integers and texts are copied straight into place instead of through a string append
// each. Given a key, the sink enciphers what it holds past `cipherFrom` at every
// checkpoint, while those bytes are still in the cache, instead of in a pass of its own.
class TextSink {
  public:
    explicit TextSink(std::size_t estimate, std::string_view key = {}, std::size_t cipherFrom = 0)
        : buffer_(new char[estimate]), key_(key), cipherFrom_(cipherFrom), enciphered_(cipherFrom) {
        cursor_ = buffer_.get();
        end_ = cursor_ + estimate;
    }

    // Makes room for n more characters.
    void ensure(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cursor_) >= n) {
            return;
        }
        const std::size_t used = size();
        const std::size_t capacity =
            std::max(static_cast<std::size_t>(end_ - buffer_.get()) * 2, used + n);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), buffer_.get(), used);
        buffer_ = std::move(grown);
        cursor_ = buffer_.get() + used;
        end_ = buffer_.get() + capacity;
    }

    void put(char c) {
        ensure(1);
        *cursor_++ = c;
    }

    void put(std::string_view text) {
        ensure(text.size());
        std::memcpy(cursor_, text.data(), text.size());
        cursor_ += text.size();
    }

    void lineEnd() { put(std::string_view("\r\n")); }

    // Texts are stored quoted without an escape: a double quote inside would end the
    // field early and make the file unreadable, so it is written as an apostrophe.
    void quoted(std::string_view text) {
        ensure(text.size() + 2);
        *cursor_++ = '"';
        char* const start = cursor_;
        if (!text.empty()) {
            std::memcpy(start, text.data(), text.size());
        }
        cursor_ += text.size();
        quotesToApostrophes(start, cursor_);
        *cursor_++ = '"';
    }

    void integer(long long value) {
        ensure(kIntegerRoom);
        cursor_ = std::to_chars(cursor_, end_, value).ptr;
    }

    // An integer followed by a comma, the unit of a findings line.
    void integerComma(long long value) {
        ensure(kIntegerRoom + 1);
        cursor_ = std::to_chars(cursor_, end_, value).ptr;
        *cursor_++ = ',';
    }

    // A findings block, "code,percent,value," for each finding, with room made once.
    void findings(const std::vector<SyndromeFinding>& findings) {
        ensure(findings.size() * kFindingRoom);
        char* c = cursor_;
        for (const SyndromeFinding& f : findings) {
            c = std::to_chars(c, end_, f.code).ptr;
            *c++ = ',';
            c = std::to_chars(c, end_, f.percent).ptr;
            *c++ = ',';
            c = std::to_chars(c, end_, f.value).ptr;
            *c++ = ',';
        }
        cursor_ = c;
    }

    // Reals as formatFileReal writes them, without a string of their own.
    void real(double value) {
        ensure(kRealRoom);
        if (!std::isfinite(value) || value == 0) {
            *cursor_++ = '0';
            return;
        }
        const auto [end, ec] = std::to_chars(cursor_, end_, value, std::chars_format::fixed);
        if (ec != std::errc()) {
            *cursor_++ = '0';
            return;
        }
        cursor_ = end;
    }

    // Enciphers what was written since the last checkpoint once there is enough of it.
    void checkpoint() {
        if (!key_.empty() && size() - enciphered_ >= kCipherRun) {
            encipherPending();
        }
    }

    // The whole text, enciphered where a key was given.
    std::string_view view() {
        encipherPending();
        return std::string_view(buffer_.get(), size());
    }
    std::string take() { return std::string(view()); }

  private:
    static constexpr std::size_t kIntegerRoom = 24;
    // A code, a percent and a value with their commas.
    static constexpr std::size_t kFindingRoom = 3 * kIntegerRoom;
    // Fixed notation of the largest double: 309 digits before the point.
    static constexpr std::size_t kRealRoom = 400;
    static constexpr std::size_t kCipherRun = 16 * 1024;

    std::size_t size() const { return static_cast<std::size_t>(cursor_ - buffer_.get()); }

    void encipherPending() {
        if (key_.empty()) {
            return;
        }
        cyclicXorInPlace(buffer_.get() + enciphered_, size() - enciphered_, key_,
                         enciphered_ - cipherFrom_);
        enciphered_ = size();
    }

    std::unique_ptr<char[]> buffer_;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::string_view key_;
    std::size_t cipherFrom_ = 0;
    std::size_t enciphered_ = 0;
};

void putList(TextSink& out, const std::string& name, const Column& column, int endIndex) {
    out.quoted(name);
    for (int row = 2; row < endIndex; ++row) {
        out.put(',');
        const auto i = static_cast<std::size_t>(row - 1);
        out.quoted(i < column.size() ? std::string_view(column[i]) : std::string_view());
    }
    out.put(std::string_view(",\"END\"\r\n"));
}

// Room for the whole text, so that it is written without growing.
std::size_t estimatedSize(const KnowledgeBase& kb) {
    std::size_t size = 64;
    auto columnSize = [](const Column& column) {
        std::size_t n = 16;
        for (const auto& row : column) {
            n += row.size() + 3;
        }
        return n;
    };
    for (const Syndrome& s : kb.syndromes) {
        size += 3 * s.name.size() + 96 + s.findings.size() * 24;
        size += columnSize(s.pictureColumn) + columnSize(s.referenceColumn);
    }
    for (const Finding& f : kb.dictionary) {
        size += f.text.size() + 16;
    }
    for (const ChangeLogEntry& e : kb.changeLog) {
        size +=
            e.syndromeName.size() + e.date.size() + e.userName.size() + e.computerName.size() + 16;
    }
    return size;
}

} // namespace

std::string formatFileReal(double value) {
    if (!std::isfinite(value) || value == 0) {
        return "0";
    }
    std::array<char, 400> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer.data(), end);
}

namespace {

void formatInto(TextSink& out, const KnowledgeBase& kb) {
    out.quoted("SYNDROMES");
    out.lineEnd();
    for (const Syndrome& s : kb.syndromes) {
        out.quoted(s.name);
        out.put(',');
        out.integerComma(s.mim);
        out.real(s.auxiliary);
        out.lineEnd();
        out.findings(s.findings);
        out.real(s.weightTotal);
        out.lineEnd();
        out.checkpoint();
    }
    out.quoted("SYMPTOMS");
    out.lineEnd();
    for (const Finding& f : kb.dictionary) {
        out.integerComma(f.code);
        out.quoted(f.text);
        out.lineEnd();
        out.checkpoint();
    }
    for (const Syndrome& s : kb.syndromes) {
        putList(out, s.name, s.pictureColumn, s.effectivePictureEnd());
        out.checkpoint();
    }
    out.put(std::string_view("\"-4\",\"END\"\r\n"));
    for (const Syndrome& s : kb.syndromes) {
        putList(out, s.name, s.referenceColumn, s.effectiveReferenceEnd());
        out.checkpoint();
    }
    out.put(std::string_view("\"-5\",\"END\"\r\n"));
    for (const ChangeLogEntry& e : kb.changeLog) {
        out.quoted(e.syndromeName);
        out.put(',');
        out.quoted(e.date);
        out.put(',');
        out.quoted(e.userName);
        out.put(',');
        out.quoted(e.computerName);
        out.lineEnd();
    }
}

// The file as stored, built in `out`: the header, then the text enciphered as it is
// written.
void sealInto(TextSink& out, const KnowledgeBase& kb) {
    out.put(kEnvelopeHeader);
    formatInto(out, kb);
}

TextSink sealedSink(const KnowledgeBase& kb, std::string_view key) {
    return TextSink(kEnvelopeHeader.size() + estimatedSize(kb), key, kEnvelopeHeader.size());
}

} // namespace

std::string formatDatabase(const KnowledgeBase& kb) {
    TextSink out(estimatedSize(kb));
    formatInto(out, kb);
    return out.take();
}

std::string sealedDatabase(const KnowledgeBase& kb, std::string_view key) {
    TextSink out = sealedSink(kb, key);
    sealInto(out, kb);
    return out.take();
}

bool ReconfigA(KnowledgeBase& kb, const SaveContext& context) {
    if (context.userName.empty() || context.computerName.empty()) {
        return false;
    }
    kb.changeLog.push_back(
        {context.currentSyndromeName, context.date, context.userName, context.computerName});
    return true;
}

std::optional<std::string> proveDatabaseBytes(const KnowledgeBase& kb, std::string_view fileBytes,
                                              std::string_view key) {
    const auto plain = openEnvelope(fileBytes, key);
    if (!plain) {
        return std::string("The saved file would have no VELM header.");
    }
    // Nearly always the bytes agree, and one reading that compares as it goes proves it
    // without building a second set of tables; the full load below tells what differs.
    if (readsBackAs(*plain, kb)) {
        return std::nullopt;
    }
    const LoadOutcome back = parseDatabase(*plain);
    if (!back.ok()) {
        return "The saved file would not load again (" + back.detail + ").";
    }
    return differenceAfterReload(kb, back.kb);
}

SaveResult writeDatabaseFile(const std::filesystem::path& file, const KnowledgeBase& kb,
                             std::string_view key) {
    static constexpr std::string_view kNothingChanged =
        " The knowledge base was not saved; the previous file is unchanged.";
    if (const auto refusals = formatRefusals(kb); !refusals.empty()) {
        return SaveResult{false, refusals.front() + std::string(kNothingChanged)};
    }
    std::string refusal;
    AtomicWriteSteps steps;
    steps.prove = [&](std::string_view written) {
        refusal = proveDatabaseBytes(kb, written, key).value_or("");
        return refusal;
    };
    steps.proveWhileWriting = true;
    // Written straight from the sink's buffer: the file's bytes are never copied.
    TextSink out = sealedSink(kb, key);
    sealInto(out, kb);
    const FileWriteResult written = writeFileAtomically(file, out.view(), steps);
    if (!written.ok && !refusal.empty() && written.reason == refusal) {
        return SaveResult{false, refusal + std::string(kNothingChanged)};
    }
    if (!written.ok) {
        return SaveResult{false, "The knowledge base could not be saved to " + file.string() +
                                     ": " + written.reason + ". The previous file is unchanged."};
    }
    return SaveResult{true, {}};
}

SaveResult saveDatabase(KnowledgeBase& kb, const std::filesystem::path& file, std::string_view key,
                        const SaveContext& context) {
    const bool appended = ReconfigA(kb, context);
    SaveResult result = writeDatabaseFile(file, kb, key);
    if (!result.ok && appended) {
        kb.changeLog.pop_back();
    }
    return result;
}

std::string formatChangeLogDate(int year, int month, int day) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02d - %s - %04d", day, kMonths[m - 1], year);
    return buffer.data();
}

std::string todayChangeLogDate() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return formatChangeLogDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace velm
