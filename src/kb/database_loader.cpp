#include "kb/database_loader.h"

#include "kb/database_cipher.h"
#include "kb/database_loader_reference.h"
#include "kb/field_reader.h"
#include "kb/file_bytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace velm {

namespace {

// The database in one pass over the text. The two-pass reading defines the outcome;
// this reader reproduces it for every file that reads cleanly and gives up (returns
// false) at the first thing it does not expect: a read fault, a bound of the tables, a
// findings list on which the two passes could disagree. The caller then hands the
// whole text to the two-pass reading, which decides what went wrong and reports it in
// the order it would have met it. Giving up is always safe; loading must never be
// possible here where the two-pass reading would refuse.
//
// Fields are read exactly as FieldReader reads them: plain integers and texts here,
// every other number by a FieldReader over the rest of the text. What is read goes to
// the Target: TableBuilder fills a KnowledgeBase, TableComparer (the saver's proof)
// holds each item against the tables it expects and builds nothing.
template <typename Target> class OnePassReader {
  public:
    OnePassReader(std::string_view text, Target& target)
        : p_(text.data()), end_(text.data() + text.size()), target_(target) {}

    bool read();

  private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
    static bool isSpace(char c) { return isBlank(c) || isLineEnd(c); }

    // Skips blanks and line ends; true when nothing else remains.
    bool atEnd() {
        while (p_ != end_ && isSpace(*p_)) {
            ++p_;
        }
        return p_ == end_;
    }

    void skipDelimiter() {
        if (p_ == end_) {
            return;
        }
        if (*p_ == ',') {
            ++p_;
        } else if (*p_ == '\r') {
            ++p_;
            if (p_ != end_ && *p_ == '\n') {
                ++p_;
            }
        } else if (*p_ == '\n') {
            ++p_;
        }
    }

    bool text(std::string_view& out) {
        if (atEnd()) {
            return false;
        }
        if (*p_ == '"') {
            const char* open = p_ + 1;
            const auto* close = static_cast<const char*>(
                std::memchr(open, '"', static_cast<std::size_t>(end_ - open)));
            if (close == nullptr) {
                return false;
            }
            out = std::string_view(open, static_cast<std::size_t>(close - open));
            p_ = close + 1;
            // Anything between the closing quote and the delimiter is skipped.
            while (p_ != end_ && *p_ != ',' && !isLineEnd(*p_)) {
                ++p_;
            }
        } else {
            const char* start = p_;
            while (p_ != end_ && *p_ != ',' && !isLineEnd(*p_)) {
                ++p_;
            }
            const char* last = p_;
            while (last != start && isBlank(last[-1])) {
                --last;
            }
            out = std::string_view(start, static_cast<std::size_t>(last - start));
        }
        skipDelimiter();
        return true;
    }

    // A number field. `whole` is set when it was a plain integer, then held exactly in
    // `integer` as well.
    bool number(double& out, bool& whole, long long& integer) {
        if (atEnd()) {
            return false;
        }
        // Plain integers of up to 15 digits, which make up nearly all of the file.
        const bool negative = *p_ == '-';
        const char* digits = negative ? p_ + 1 : p_;
        const char* q = digits;
        long long v = 0;
        const char* limit = end_ - digits > 15 ? digits + 15 : end_;
        while (q != limit) {
            const unsigned d = static_cast<unsigned char>(*q) - '0';
            if (d > 9) {
                break;
            }
            v = v * 10 + d;
            ++q;
        }
        if (q != digits && (q == end_ || *q == ',' || isLineEnd(*q))) {
            p_ = q;
            skipDelimiter();
            integer = negative ? -v : v;
            out = static_cast<double>(integer);
            whole = true;
            return true;
        }
        FieldReader reader(std::string_view(p_, static_cast<std::size_t>(end_ - p_)));
        const auto n = reader.readNumber();
        if (!n) {
            return false;
        }
        p_ += reader.offset();
        out = *n;
        whole = false;
        return true;
    }

    bool number(double& out) {
        bool whole = false;
        long long integer = 0;
        return number(out, whole, integer);
    }

    // A number taken as a 32-bit or 16-bit integer, as toInt32 and toInt16 take it.
    template <typename Int> bool integer(Int& out) {
        double x = 0;
        bool whole = false;
        long long v = 0;
        if (!number(x, whole, v)) {
            return false;
        }
        return fitInteger(x, whole, v, out);
    }

    template <typename Int> static bool fitInteger(double x, bool whole, long long v, Int& out) {
        if (whole) {
            if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
                return false;
            }
            out = static_cast<Int>(v);
            return true;
        }
        const auto n =
            sizeof(Int) == 2 ? std::optional<Int>(toInt16(x)) : std::optional<Int>(toInt32(x));
        if (!n) {
            return false;
        }
        out = *n;
        return true;
    }

    // The eight bytes at p, the first in the lowest byte.
    static std::uint64_t word(const char* p) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    // How many of the eight bytes of `w`, from the first, are decimal digits. A byte b
    // is a digit when t = b ^ '0' is at most 9: t has no high bits, nor does t + 6. A
    // carry of the addition only runs upwards from a byte that is no digit, so the first
    // such byte is always found.
    static int leadingDigits(std::uint64_t w) {
        const std::uint64_t t = w ^ 0x3030303030303030ULL;
        const std::uint64_t notDigit = (t | (t + 0x0606060606060606ULL)) & 0xF0F0F0F0F0F0F0F0ULL;
        return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
    }

    // The value of the first n (1..8) bytes of `w`, all digits.
    static std::uint32_t digitsValue(std::uint64_t w, int n) {
        // Shifted up, the digits are preceded by zeros: eight digits, combined in pairs,
        // then fours, then the whole.
        std::uint64_t v = (w ^ 0x3030303030303030ULL) << (8 * (8 - n));
        v = (v * 10) + (v >> 8);
        v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
             (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
            32;
        return static_cast<std::uint32_t>(v);
    }

    // The common finding "code,percent,value," once the code floor is fixed: a code of at
    // most seven digits at or above the floor, a percent and a value of at most 100
    // (three digits each). Read a word at a time; the same values the general path reads
    // below, without its care for the unusual. False, with nothing read, for anything
    // else, and within 16 bytes of the end.
    bool plainTriple() {
        if constexpr (std::endian::native != std::endian::little) {
            return false;
        }
        if (end_ - p_ < 16) {
            return false;
        }
        const std::uint64_t first = word(p_);
        const int codeDigits = leadingDigits(first);
        if (codeDigits == 0 || codeDigits == 8 || p_[codeDigits] != ',') {
            return false;
        }
        const std::uint32_t code = digitsValue(first, codeDigits);
        if (static_cast<double>(code) < floor_) {
            return false;
        }
        const char* rest = p_ + codeDigits + 1;
        const std::uint64_t second = word(rest);
        const int percentDigits = leadingDigits(second);
        if (percentDigits == 0 || percentDigits > 3 || rest[percentDigits] != ',') {
            return false;
        }
        const std::uint64_t third = second >> (8 * (percentDigits + 1));
        const int valueDigits = leadingDigits(third);
        if (valueDigits == 0 || valueDigits > 3 || rest[percentDigits + 1 + valueDigits] != ',') {
            return false;
        }
        const std::uint32_t percent = digitsValue(second, percentDigits);
        const std::uint32_t value = digitsValue(third, valueDigits);
        if (percent > 100 || value > 100) {
            return false;
        }
        scratch_.push_back({static_cast<FindingCode>(code), static_cast<std::int16_t>(percent),
                            static_cast<std::int16_t>(value)});
        p_ = rest + percentDigits + 1 + valueDigits + 1;
        return true;
    }

    bool syndromes();
    bool findings(double& weightTotal);
    bool dictionary();
    bool listLines(std::string_view marker, bool pictures);
    bool changeLog();

    const char* p_;
    const char* end_;
    Target& target_;

    // The code floor as the counting pass fixes it: the first findings number above
    // 9000; until then 9000 bounds the weight totals.
    bool floorSet_ = false;
    double floor_ = 9000;
    std::vector<SyndromeFinding> scratch_;
    std::vector<std::string_view> rows_;
};

// Reads a findings list into scratch_, and its weight total.
template <typename Target> bool OnePassReader<Target>::findings(double& weightTotal) {
    scratch_.clear();
    // The counting pass examines every number of the list in turn and ends it at the
    // first weight total; the filling pass reads triples and judges with the final
    // floor. Where the two could part, give up.
    auto examine = [this](double x) {
        if (!floorSet_) {
            if (x > 9000) {
                floor_ = x > 90000 ? 90000.0 : 9000.0;
                floorSet_ = true;
            } else if (x == 9000) {
                // Not a weight total under the provisional bound, but one should the
                // floor become 90000 later on.
                return false;
            }
        }
        return true;
    };
    auto endsList = [this](double x) { return x > 100 && x < floor_; };
    for (;;) {
        if (floorSet_ && plainTriple()) {
            continue;
        }
        double x = 0;
        bool whole = false;
        long long wx = 0;
        if (!number(x, whole, wx) || !examine(x)) {
            return false;
        }
        if (endsList(x)) {
            weightTotal = x;
            return true;
        }
        SyndromeFinding f;
        if (!fitInteger(x, whole, wx, f.code) || static_cast<double>(f.code) != x) {
            return false;
        }
        double percent = 0;
        double value = 0;
        bool wholePercent = false;
        bool wholeValue = false;
        long long wp = 0;
        long long wv = 0;
        if (!number(percent, wholePercent, wp) || !examine(percent) || endsList(percent) ||
            !fitInteger(percent, wholePercent, wp, f.percent)) {
            return false;
        }
        if (!number(value, wholeValue, wv) || !examine(value) || endsList(value) ||
            !fitInteger(value, wholeValue, wv, f.value)) {
            return false;
        }
        scratch_.push_back(f);
    }
}

template <typename Target> bool OnePassReader<Target>::syndromes() {
    std::string_view marker;
    if (!text(marker)) {
        return false;
    }
    scratch_.reserve(256);
    // Room for every syndrome the text can hold, so that the table never moves: each
    // syndrome takes some 40 bytes at least (its findings line, weight total and two list
    // lines), and the tables end at kMaxSyndromes.
    target_.reserveSyndromes(std::min<std::size_t>(static_cast<std::size_t>(end_ - p_) / 40 + 1,
                                                   static_cast<std::size_t>(kMaxSyndromes)));
    while (!atEnd()) {
        std::string_view name;
        if (!text(name)) {
            return false;
        }
        if (name == "SYMPTOMS") {
            break;
        }
        // Column N + 1 of the list tables holds the marker lines.
        if (target_.syndromeCount() + 1 >= static_cast<std::size_t>(kMaxColumns)) {
            return false;
        }
        Syndrome* s = target_.beginSyndrome(name);
        if (s == nullptr || !integer(s->mim) || !number(s->auxiliary) ||
            !findings(s->weightTotal) || !target_.endSyndrome(*s, scratch_)) {
            return false;
        }
    }
    return true;
}

template <typename Target> bool OnePassReader<Target>::dictionary() {
    while (!atEnd()) {
        FindingCode code = 0;
        std::string_view t;
        if (!integer(code) || !text(t) || !target_.dictionaryEntry(code, t)) {
            return false;
        }
        if (code == kClosingEntryCode) {
            break;
        }
    }
    return true;
}

// One line per syndrome, in order, then the marker line: anything else (missing or
// surplus lines, a marker not followed by "END", a line beyond the rows of its table)
// is left to the two-pass reading.
template <typename Target>
bool OnePassReader<Target>::listLines(std::string_view marker, bool pictures) {
    const std::size_t lastRow = pictures ? kPictureRows : kReferenceRows;
    std::size_t line = 0;
    for (;;) {
        std::string_view name;
        if (!text(name)) {
            return false;
        }
        if (name == marker) {
            std::string_view end;
            return line == target_.syndromeCount() && text(end) && end == "END";
        }
        if (line == target_.syndromeCount()) {
            return false;
        }
        // The rows are gathered first so that the column is allocated once.
        rows_.clear();
        rows_.push_back(name);
        for (;;) {
            if (rows_.size() + 1 > lastRow) {
                return false;
            }
            std::string_view entry;
            if (!text(entry)) {
                return false;
            }
            rows_.push_back(entry);
            if (entry == "END") {
                break;
            }
        }
        if (!target_.listLine(line, pictures, rows_)) {
            return false;
        }
        ++line;
    }
}

template <typename Target> bool OnePassReader<Target>::changeLog() {
    while (!atEnd()) {
        std::string_view fields[4];
        for (auto& f : fields) {
            if (!text(f)) {
                return false;
            }
        }
        if (!target_.changeLogEntry(fields)) {
            return false;
        }
    }
    return true;
}

template <typename Target> bool OnePassReader<Target>::read() {
    return syndromes() && dictionary() && listLines("-4", true) && listLines("-5", false) &&
           changeLog() && target_.finish(floor_, floorSet_);
}

// Fills the tables of a knowledge base.
class TableBuilder {
  public:
    explicit TableBuilder(KnowledgeBase& kb) : kb_(kb) {}

    void reserveSyndromes(std::size_t n) { kb_.syndromes.reserve(n); }
    std::size_t syndromeCount() const { return kb_.syndromes.size(); }
    Syndrome* beginSyndrome(std::string_view name) {
        Syndrome& s = kb_.syndromes.emplace_back();
        s.name.assign(name);
        return &s;
    }
    bool endSyndrome(Syndrome& s, const std::vector<SyndromeFinding>& findings) {
        s.findings.assign(findings.begin(), findings.end());
        return true;
    }
    bool dictionaryEntry(FindingCode code, std::string_view text) {
        kb_.dictionary.push_back({code, std::string(text)});
        return true;
    }
    bool listLine(std::size_t line, bool pictures, const std::vector<std::string_view>& rows) {
        Syndrome& s = kb_.syndromes[line];
        Column& column = pictures ? s.pictureColumn : s.referenceColumn;
        column.reserve(rows.size());
        for (const std::string_view row : rows) {
            column.emplace_back(row);
        }
        (pictures ? s.pictureEnd : s.referenceEnd) = static_cast<std::int16_t>(column.size());
        return true;
    }
    bool changeLogEntry(const std::string_view (&fields)[4]) {
        kb_.changeLog.push_back({std::string(fields[0]), std::string(fields[1]),
                                 std::string(fields[2]), std::string(fields[3])});
        return true;
    }
    bool finish(double floor, bool floorSet) {
        kb_.codeScale = codeScaleOf(floor, floorSet, kb_.dictionary);
        return true;
    }

  private:
    KnowledgeBase& kb_;
};

// Holds every item read against the tables expected, as they would be loaded: false at
// the first that differs, or that agrees only in the form the file writes (a double
// quote read back as an apostrophe). The tables it would build are never built.
class TableComparer {
  public:
    explicit TableComparer(const KnowledgeBase& expected) : expected_(expected) {}

    void reserveSyndromes(std::size_t) {}
    std::size_t syndromeCount() const { return syndromes_; }
    Syndrome* beginSyndrome(std::string_view name) {
        if (syndromes_ == expected_.syndromes.size() ||
            expected_.syndromes[syndromes_].name != name) {
            return nullptr;
        }
        return &read_;
    }
    bool endSyndrome(const Syndrome& s, const std::vector<SyndromeFinding>& findings) {
        const Syndrome& e = expected_.syndromes[syndromes_++];
        return s.mim == e.mim && s.auxiliary == e.auxiliary && s.weightTotal == e.weightTotal &&
               std::equal(findings.begin(), findings.end(), e.findings.begin(), e.findings.end());
    }
    bool dictionaryEntry(FindingCode code, std::string_view text) {
        if (dictionary_ == expected_.dictionary.size()) {
            return false;
        }
        const Finding& e = expected_.dictionary[dictionary_++];
        return e.code == code && e.text == text;
    }
    // Rows 2..e-1 as the saver writes them: missing rows as empty texts, rows past the
    // end index left out, the end index at least 2.
    bool listLine(std::size_t line, bool pictures, const std::vector<std::string_view>& rows) {
        const Syndrome& e = expected_.syndromes[line];
        const Column& column = pictures ? e.pictureColumn : e.referenceColumn;
        const int end = std::max(pictures ? e.effectivePictureEnd() : e.effectiveReferenceEnd(), 2);
        if (rows.size() != static_cast<std::size_t>(end)) {
            return false;
        }
        for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
            const std::string_view written = i < column.size() ? column[i] : std::string_view();
            if (written != rows[i]) {
                return false;
            }
        }
        return true;
    }
    bool changeLogEntry(const std::string_view (&fields)[4]) {
        if (changeLog_ == expected_.changeLog.size()) {
            return false;
        }
        const ChangeLogEntry& e = expected_.changeLog[changeLog_++];
        return e.syndromeName == fields[0] && e.date == fields[1] && e.userName == fields[2] &&
               e.computerName == fields[3];
    }
    bool finish(double floor, bool floorSet) const {
        return syndromes_ == expected_.syndromes.size() &&
               dictionary_ == expected_.dictionary.size() &&
               changeLog_ == expected_.changeLog.size() &&
               codeScaleOf(floor, floorSet, expected_.dictionary) == expected_.codeScale;
    }

  private:
    const KnowledgeBase& expected_;
    Syndrome read_; // the fields of the syndrome being read (its name, lists and findings aside)
    std::size_t syndromes_ = 0;
    std::size_t dictionary_ = 0;
    std::size_t changeLog_ = 0;
};

} // namespace

LoadOutcome parseDatabase(std::string_view plainText) {
    LoadOutcome outcome;
    TableBuilder builder(outcome.kb);
    if (OnePassReader<TableBuilder>(plainText, builder).read()) {
        outcome.status = LoadStatus::Loaded;
        return outcome;
    }
    // Something unusual, most likely a fault: the two-pass reading tells which.
    return parseDatabaseTwoPass(plainText);
}

bool readsBackAs(std::string_view plainText, const KnowledgeBase& expected) {
    TableComparer comparer(expected);
    return OnePassReader<TableComparer>(plainText, comparer).read();
}

LoadOutcome loadDatabaseFile(const std::filesystem::path& file, std::string_view key) {
    LoadOutcome outcome;
    auto content = readFileBytes(file);
    if (!content) {
        outcome.status = LoadStatus::NotFound;
        outcome.detail = "cannot read " + file.string();
        return outcome;
    }
    // Deciphered in the buffer it was read into: the text is never copied.
    const auto plain = openEnvelopeInPlace(*content, key);
    if (!plain) {
        outcome.status = LoadStatus::NotFound;
        outcome.detail = file.string() + " is empty or has no VELM header";
        return outcome;
    }
    return parseDatabase(*plain);
}

} // namespace velm
