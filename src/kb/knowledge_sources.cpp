/*
 * Compiles a findings dictionary and a folder of syndrome files from UTF-8 text into a
 * KnowledgeBase, and writes a KnowledgeBase back out as those files. compileSources runs
 * parseDictionary first, and only a dictionary with no errors goes on to parseSyndrome for each
 * syndrome file, which resolves findings against the codes and texts that the dictionary
 * collected. Every parser adds its problems to one shared SourceError vector through a per-file
 * ErrorSink, so a single run reports all faults in all files. readSourceDirectory and
 * writeSourceDirectory handle the disk side, and the two format functions produce text that the
 * parsers accept again.
 */
#include "kb/knowledge_sources.h"

#include "kb/database_writer.h"
#include "kb/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace velm {

std::string SourceError::toString() const {
    std::string s = file;
    if (line > 0) {
        s += ":" + std::to_string(line);
    }
    return s + ": " + message;
}

namespace {

constexpr int kMaxPictures = kPictureRows - 2;     // rows 2..49, "END" at row 50 at most
constexpr int kMaxReferences = kReferenceRows - 2; // rows 2..199, "END" at row 200 at most

// Line numbers are 1-based and count every physical line, blank and comment lines included, so
// errors point at the right line of the file.
struct Line {
    int number = 0;
    std::string text; // without the line end
};

std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Files are read in binary mode, so a CRLF line end reaches here as a trailing '\r' and is
        // dropped.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back({number++, std::move(line)});
        start = end + 1;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs count as blanks, so other control characters stay in the text.
std::string trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b])) {
        ++b;
    }
    while (e > b && isBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

// A '#' counts as a comment only at the start of the trimmed line; a '#' later in the line is part
// of the value.
bool isCommentOrEmpty(const std::string& line) {
    const std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

// A whole decimal integer with an optional leading '-', nothing else.
std::optional<std::int64_t> parseInteger(const std::string& s) {
    // Twelve characters bound the value well inside int64, so from_chars cannot overflow here.
    // Callers check their own narrower ranges.
    if (s.empty() || s.size() > 12) {
        return std::nullopt;
    }
    std::int64_t v = 0;
    // from_chars accepts neither a leading '+' nor blanks, and the pointer check rejects trailing
    // junk. "-9" parses, while "+9", " 9" and "12a" do not.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

// UTF-8 source text to the knowledge base's Windows-1252, refusing what would not
// come back the same way.
std::optional<std::string> toDatabaseText(const std::string& utf8) {
    std::string converted = utf8ToWindows1252(utf8);
    // Converting back and comparing catches bytes that are not valid UTF-8 as well as characters
    // that Windows-1252 cannot hold. Either case would otherwise change the text without a
    // message.
    if (windows1252ToUtf8(converted) != utf8) {
        return std::nullopt;
    }
    return converted;
}

// Returns the first forbidden character found, so the message names one character even when
// several are present.
std::optional<char> forbiddenCharacter(const std::string& text, std::string_view forbidden) {
    for (char c : text) {
        if (forbidden.find(c) != std::string_view::npos) {
            return c;
        }
    }
    return std::nullopt;
}

// Converts the stored Windows-1252 text back to UTF-8 and quotes it, so error messages match what
// the user typed.
std::string shown(const std::string& text1252) {
    return "'" + windows1252ToUtf8(text1252) + "'";
}

// Holds a reference to the caller's vector, so that vector must outlive the sink. count() counts
// only the errors added through this sink, which is how each parser tells whether its own file
// failed when other files already reported errors.
class ErrorSink {
  public:
    ErrorSink(std::vector<SourceError>& errors, std::string file)
        : errors_(errors), file_(std::move(file)) {}
    void add(int line, std::string message) {
        errors_.push_back({file_, line, std::move(message)});
        ++count_;
    }
    int count() const { return count_; }
    const std::string& file() const { return file_; }

  private:
    std::vector<SourceError>& errors_;
    std::string file_;
    int count_ = 0;
};

// ---------------------------------------------------------------------------------
// Dictionary

struct DictionaryParse {
    // Every accepted entry in file order, including headings and the negative marker entries,
    // ready to store in the knowledge base.
    std::vector<Finding> entries;
    CodeScale scale = CodeScale::SixDigit;
    // Texts of the finding entries, for the syndromes' references by text.
    std::multimap<std::string, FindingCode> codesByText;
    // Only real findings are kept here, not topic headings or markers, so '#CODE' in a syndrome
    // cannot point at a heading.
    std::set<FindingCode> findingCodes;
};

// A heading is a positive code with no remainder after dividing by the scale's topic divisor;
// every other positive code is a finding inside a topic.
bool isHeadingCode(FindingCode code, CodeScale scale) {
    return code > 0 && code % CodeScaleInfo::topicDivisor(scale) == 0;
}

DictionaryParse parseDictionary(const SourceFile& file, std::vector<SourceError>& errors) {
    ErrorSink sink(errors, file.name);
    DictionaryParse result;

    // The states move Start, then a heading to InTopic, then the end marker to AfterTopicEnd, then
    // either another heading or, once, the systemic-part entry. The closing entry after the last
    // systemic topic end moves to Closed.
    enum class State { Start, InTopic, AfterTopicEnd, AfterSystemicEntry, Closed };
    State state = State::Start;
    bool systemicSide = false;
    bool scaleKnown = false;
    int topic = 0;
    std::set<int> topicsSeen;
    // Remembers where each finding code first appeared, so a duplicate reports both lines.
    std::map<FindingCode, int> lineOfCode;
    std::map<std::pair<bool, std::string>, int> lineOfText; // (side, text) -> line

    for (const Line& line : splitLines(file.text)) {
        if (isCommentOrEmpty(line.text)) {
            continue;
        }
        const std::string& s = line.text;
        std::size_t codeEnd = 0;
        // The code ends at the first space, and a tab does not count as a separator here, so
        // "120001\tText" fails as a code.
        while (codeEnd < s.size() && s[codeEnd] != ' ') {
            ++codeEnd;
        }
        const auto code64 = parseInteger(s.substr(0, codeEnd));
        // A code must fit in int32 before it is narrowed to FindingCode; larger values are
        // reported as a malformed line.
        if (!code64 || *code64 < INT32_MIN || *code64 > INT32_MAX) {
            sink.add(line.number, "expected a code, a blank and the text, found '" + s + "'");
            continue;
        }
        const auto code = static_cast<FindingCode>(*code64);
        // The text is everything after that one space, blanks included. A line holding only a code
        // gets an empty text.
        const std::string utf8Text = codeEnd < s.size() ? s.substr(codeEnd + 1) : std::string();
        const auto text = toDatabaseText(utf8Text);
        if (!text) {
            sink.add(line.number, "the text is not UTF-8 or has characters outside Windows-1252");
            continue;
        }
        // Quotes, commas and semicolons are rejected in any entry, including headings and markers.
        if (auto bad = forbiddenCharacter(*text, "\",;")) {
            sink.add(line.number,
                     std::string("forbidden character '") + *bad + "' in '" + utf8Text + "'");
            continue;
        }
        // The text checks come first, so a malformed line after the closing entry reports its own
        // fault, not this one.
        if (state == State::Closed) {
            sink.add(line.number, "entry after the closing entry -3");
            continue;
        }

        // The first positive code fixes the scale for the whole file. If it is 120000, the scale
        // is six-digit, and a later 12000 then fails the range check below.
        if (code > 0 && !scaleKnown) {
            if (code >= 100000 && code <= 999999) {
                result.scale = CodeScale::SixDigit;
            } else if (code >= 10000 && code <= 99999) {
                result.scale = CodeScale::FiveDigit;
            } else {
                sink.add(line.number,
                         "code " + std::to_string(code) + " has neither six nor five digits");
                continue;
            }
            scaleKnown = true;
        }
        // These are recomputed on every line from the scale already chosen. Negative lines only
        // use them once a positive code has set the scale.
        const std::int32_t divisor = CodeScaleInfo::topicDivisor(result.scale);
        const std::int32_t lowest = result.scale == CodeScale::SixDigit ? 100000 : 10000;
        const std::int32_t highest = lowest * 10 - 1;

        if (code > 0) {
            if (code < lowest || code > highest) {
                sink.add(line.number, "code " + std::to_string(code) +
                                          " does not have the digits of the first code");
                continue;
            }
            // The quotient is the topic number. Ocular topics must fall in 10 to 26 and systemic
            // ones in 40 to 58, depending on whether the systemic-part entry has been seen.
            const int codeTopic = code / divisor;
            const bool ocularTopic = codeTopic >= 10 && codeTopic <= 26;
            const bool systemicTopic = codeTopic >= 40 && codeTopic <= 58;
            if (isHeadingCode(code, result.scale)) {
                // A missing topic end is reported, but the new heading still opens its topic, so
                // the lines that follow are checked against it and not flagged as outside a topic.
                if (state == State::InTopic) {
                    sink.add(line.number, "topic " + std::to_string(topic) +
                                              " is not closed by '-9 END' before this heading");
                }
                if (systemicSide ? !systemicTopic : !ocularTopic) {
                    sink.add(line.number,
                             "topic " + std::to_string(codeTopic) + " does not belong to the " +
                                 (systemicSide ? "systemic topics 40-58"
                                               : "ocular topics 10-26 (the systemic part "
                                                 "begins with the entry -1)"));
                }
                // Headings are not checked against lineOfCode; a repeated topic number is caught
                // here instead.
                if (!topicsSeen.insert(codeTopic).second) {
                    sink.add(line.number, "duplicate topic " + std::to_string(codeTopic));
                }
                topic = codeTopic;
                state = State::InTopic;
                result.entries.push_back({code, *text});
                continue;
            }
            if (state != State::InTopic) {
                sink.add(line.number, "finding " + std::to_string(code) + " outside a topic");
                continue;
            }
            if (codeTopic != topic) {
                sink.add(line.number, "code " + std::to_string(code) +
                                          " does not belong to topic " + std::to_string(topic));
                continue;
            }
            // The emplace records the line and tests for a duplicate in one step; on a duplicate
            // the first line stays stored for the message.
            if (auto [it, fresh] = lineOfCode.emplace(code, line.number); !fresh) {
                sink.add(line.number, "duplicate code " + std::to_string(code) +
                                          " (first at line " + std::to_string(it->second) + ")");
                continue;
            }
            // Texts are unique per side only, so the same wording may appear once among the ocular
            // findings and once among the systemic ones. That is why codesByText is a multimap.
            if (auto [it, fresh] = lineOfText.emplace(std::pair(systemicSide, *text), line.number);
                !fresh) {
                sink.add(line.number, "duplicate finding '" + utf8Text + "' (first at line " +
                                          std::to_string(it->second) + ")");
                continue;
            }
            result.entries.push_back({code, *text});
            result.codesByText.emplace(*text, code);
            result.findingCodes.insert(code);
            continue;
        }

        // Marker lines are checked against the state machine; only marker lines that pass reach
        // the push_back after the switch.
        switch (code) {
        case kEndMarkerCode:
            if (state != State::InTopic) {
                sink.add(line.number, "'-9 END' outside a topic");
                continue;
            }
            if (*text != "END") {
                sink.add(line.number, "a topic end entry reads '-9 END'");
                continue;
            }
            state = State::AfterTopicEnd;
            break;
        case kSystemicPartCode:
            // The systemic-part entry is valid only directly after an ocular topic end, and only
            // once, because systemicSide never goes back to false.
            if (state != State::AfterTopicEnd || systemicSide) {
                sink.add(line.number, "the systemic-part entry -1 must follow the end of the "
                                      "last ocular topic, once");
                continue;
            }
            systemicSide = true;
            state = State::AfterSystemicEntry;
            break;
        case kClosingEntryCode:
            // Closing needs the systemic side, so a dictionary without the systemic part cannot be
            // closed.
            if (state != State::AfterTopicEnd || !systemicSide) {
                sink.add(line.number,
                         "the closing entry -3 must follow the end of the last systemic topic");
                continue;
            }
            state = State::Closed;
            break;
        default:
            sink.add(line.number,
                     "code " + std::to_string(code) + " is neither a finding nor one of -9 -1 -3");
            continue;
        }
        // Markers are stored as entries too, so the knowledge base keeps the file's full sequence.
        result.entries.push_back({code, *text});
    }
    // A missing closing entry is reported only when nothing else failed, so a file that broke
    // earlier does not also get this follow-on error.
    if (state != State::Closed && sink.count() == 0) {
        sink.add(0, "the dictionary does not end with the closing entry -3");
    }
    return result;
}

// ---------------------------------------------------------------------------------
// Syndromes

struct SyndromeParse {
    Syndrome syndrome;
    int nameLine = 0;
    std::string file;
};

// Returns nothing when this file has any error, but still reads every line, so all of the file's
// problems are reported in one run.
std::optional<SyndromeParse> parseSyndrome(const SourceFile& file, const DictionaryParse& dict,
                                           std::vector<SourceError>& errors) {
    ErrorSink sink(errors, file.name);
    SyndromeParse result;
    result.file = file.name;
    Syndrome& syn = result.syndrome;
    int mimLine = 0;
    int auxLine = 0;
    std::map<FindingCode, int> lineOfCode;
    std::vector<std::string> references;
    std::vector<std::string> pictures;
    // The total starts at 101 and each accepted finding adds percent times value. With findings of
    // 50% value 3 and 20% value 9, it comes to 101 + 150 + 180 = 431.
    double weight = 101;

    for (const Line& line : splitLines(file.text)) {
        if (isCommentOrEmpty(line.text)) {
            continue;
        }
        // The key is everything before the first colon, so later colons stay in the value.
        const std::size_t colon = line.text.find(':');
        if (colon == std::string::npos) {
            sink.add(line.number, "expected 'key: value', found '" + line.text + "'");
            continue;
        }
        const std::string key = trim(line.text.substr(0, colon));
        // One space after the colon is dropped before conversion. Further blanks are trimmed only
        // from the value, not from references and pictures, which use the converted text
        // unchanged.
        std::string raw = line.text.substr(colon + 1);
        if (!raw.empty() && raw[0] == ' ') {
            raw.erase(0, 1);
        }
        const auto converted = toDatabaseText(raw);
        if (!converted) {
            sink.add(line.number, "the text is not UTF-8 or has characters outside Windows-1252");
            continue;
        }
        const std::string value = trim(*converted);

        // A bad name is reported but still stored; the error count alone decides, at the end, that
        // the file yields nothing.
        if (key == "name") {
            if (result.nameLine != 0) {
                sink.add(line.number,
                         "second name (first at line " + std::to_string(result.nameLine) + ")");
                continue;
            }
            result.nameLine = line.number;
            if (value.empty()) {
                sink.add(line.number, "empty name");
            } else if (auto bad = forbiddenCharacter(value, "\",;")) {
                sink.add(line.number, std::string("forbidden character '") + *bad +
                                          "' in the name " + shown(value));
            } else if (value == "SYMPTOMS" || value == "-4" || value == "-5") {
                sink.add(line.number,
                         "the name " + shown(value) + " is a marker of the database file");
            }
            syn.name = value;
        } else if (key == "mim") {
            if (mimLine != 0) {
                sink.add(line.number,
                         "second MIM number (first at line " + std::to_string(mimLine) + ")");
                continue;
            }
            mimLine = line.number;
            // Requiring only digits rules out a sign, so a negative MIM number is rejected here
            // and never reaches parseInteger.
            const bool digits =
                !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) != 0;
                });
            const auto mim = digits ? parseInteger(value) : std::nullopt;
            if (!mim || *mim > 999999) {
                sink.add(line.number,
                         "MIM number '" + value + "' is not a number from 0 to 999999");
                continue;
            }
            syn.mim = static_cast<std::int32_t>(*mim);
        } else if (key == "auxiliary") {
            if (auxLine != 0) {
                sink.add(line.number,
                         "second auxiliary number (first at line " + std::to_string(auxLine) + ")");
                continue;
            }
            auxLine = line.number;
            // from_chars for double rejects an empty text, a leading '+' and trailing characters.
            // The value has already been trimmed, so surrounding blanks do no harm.
            double aux = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), aux);
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) {
                sink.add(line.number, "auxiliary number '" + value + "' is not a number");
                continue;
            }
            syn.auxiliary = aux;
        } else if (key == "finding") {
            // The percent and the value are the first two blank-separated words. The rest of the
            // line, trimmed, is the finding, so "finding: 50 3 Short stature" names "Short
            // stature".
            std::istringstream in(value);
            std::string percentText;
            std::string valueText;
            in >> percentText >> valueText;
            std::string text;
            std::getline(in, text);
            text = trim(text);
            const auto percent = parseInteger(percentText);
            const auto weightValue = parseInteger(valueText);
            if (!percent || !weightValue || text.empty()) {
                sink.add(line.number, "expected 'finding: PERCENT VALUE TEXT', found '" +
                                          windows1252ToUtf8(value) + "'");
                continue;
            }
            // Range errors do not stop the checks here: the finding is still looked up and checked
            // for duplicates, so one line can report several problems, and ok only keeps it out of
            // the syndrome.
            bool ok = true;
            if (*percent < 10 || *percent > 99) {
                sink.add(line.number,
                         "percent " + std::to_string(*percent) + " out of range 10-99");
                ok = false;
            }
            if (*weightValue < 1 || *weightValue > 9) {
                sink.add(line.number,
                         "value " + std::to_string(*weightValue) + " out of range 1-9");
                ok = false;
            }
            FindingCode code = 0;
            // "#" alone is too short to be a code, so it is looked up as a text. "#120001" must
            // name a code in findingCodes.
            if (text.size() > 1 && text[0] == '#') {
                const auto c = parseInteger(text.substr(1));
                if (!c || !dict.findingCodes.contains(static_cast<FindingCode>(*c))) {
                    sink.add(line.number, "unknown finding code " + windows1252ToUtf8(text));
                    continue;
                }
                code = static_cast<FindingCode>(*c);
            } else {
                // A text used by more than one finding, such as one shared by the ocular and
                // systemic sides, cannot be resolved and must be written as '#CODE'.
                const auto count = dict.codesByText.count(text);
                if (count == 0) {
                    sink.add(line.number, "unknown finding " + shown(text));
                    continue;
                }
                if (count > 1) {
                    sink.add(line.number,
                             "ambiguous finding " + shown(text) + ": name it by its code, '#CODE'");
                    continue;
                }
                code = dict.codesByText.find(text)->second;
            }
            // Duplicates are detected by resolved code, so naming one finding once by text and
            // once by '#CODE' still counts as a duplicate.
            if (auto [it, fresh] = lineOfCode.emplace(code, line.number); !fresh) {
                sink.add(line.number, "duplicate finding " + shown(text) + " (first at line " +
                                          std::to_string(it->second) + ")");
                continue;
            }
            if (!ok) {
                continue;
            }
            syn.findings.push_back({code, static_cast<std::int16_t>(*percent),
                                    static_cast<std::int16_t>(*weightValue)});
            weight += static_cast<double>(*percent) * static_cast<double>(*weightValue);
        } else if (key == "reference" || key == "picture") {
            const bool isReference = key == "reference";
            // Kept as written: references and picture entries are not trimmed.
            const std::string& entry = *converted;
            if (entry.find('"') != std::string::npos) {
                sink.add(line.number, "forbidden character '\"' in the " + key +
                                          " (write an apostrophe instead)");
                continue;
            }
            // A plain END entry is refused, because the built columns end with an END row.
            if (entry == "END") {
                sink.add(line.number, "a " + key + " cannot be the word END");
                continue;
            }
            auto& list = isReference ? references : pictures;
            const int limit = isReference ? kMaxReferences : kMaxPictures;
            // Lines past the limit are reported one by one, and the list stays at the limit.
            if (static_cast<int>(list.size()) == limit) {
                sink.add(line.number, "more than " + std::to_string(limit) + " " + key + "s");
                continue;
            }
            list.push_back(entry);
        } else {
            sink.add(line.number, "unknown key '" + key +
                                      "' (name, mim, auxiliary, finding, reference, picture)");
        }
    }
    if (result.nameLine == 0) {
        sink.add(0, "no 'name:' line");
    }
    if (mimLine == 0) {
        sink.add(0, "no 'mim:' line (write 'mim: 0' when there is no catalogue number)");
    }
    const std::int32_t floor = CodeScaleInfo::codeFloor(dict.scale);
    if (weight >= floor) {
        sink.add(result.nameLine, "weight total " + std::to_string(static_cast<long>(weight)) +
                                      " reaches the code floor " + std::to_string(floor));
    }
    if (sink.count() > 0) {
        return std::nullopt;
    }
    syn.weightTotal = weight;
    // Both columns start with the syndrome name and end with "END". With two pictures the column
    // is name, p1, p2, END, and pictureEnd becomes 4.
    syn.pictureColumn = {syn.name};
    syn.pictureColumn.insert(syn.pictureColumn.end(), pictures.begin(), pictures.end());
    syn.pictureColumn.push_back("END");
    syn.pictureEnd = static_cast<std::int16_t>(syn.pictureColumn.size());
    syn.referenceColumn = {syn.name};
    syn.referenceColumn.insert(syn.referenceColumn.end(), references.begin(), references.end());
    syn.referenceColumn.push_back("END");
    syn.referenceEnd = static_cast<std::int16_t>(syn.referenceColumn.size());
    return result;
}

// Binary mode keeps the bytes exactly as stored, so line ends and encoding are handled by the
// parsers. A failed open and a stream error both return false.
bool readWholeFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

bool writeWholeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    // Closing flushes the data, so a failed write shows up in fail() before this returns.
    return !out.fail();
}

} // namespace

// Returns a knowledge base only if this call added no errors; errors already in the vector from
// earlier calls do not count against it.
std::optional<KnowledgeBase> compileSources(const SourceSet& sources,
                                            std::vector<SourceError>& errors) {
    const std::size_t errorsBefore = errors.size();
    DictionaryParse dict = parseDictionary(sources.dictionary, errors);
    // Syndromes are not parsed when the dictionary failed, because their findings are resolved
    // against it.
    if (errors.size() > errorsBefore) {
        return std::nullopt; // syndromes cannot be checked against a faulty dictionary
    }

    std::vector<SyndromeParse> parsed;
    for (const SourceFile& file : sources.syndromes) {
        if (auto s = parseSyndrome(file, dict, errors)) {
            parsed.push_back(std::move(*s));
        }
    }
    // The pointers refer into parsed, which is not changed while this map is in use.
    std::map<std::string, const SyndromeParse*> byName;
    for (const SyndromeParse& s : parsed) {
        auto [it, fresh] = byName.emplace(s.syndrome.name, &s);
        if (!fresh) {
            errors.push_back({s.file, s.nameLine,
                              "duplicate syndrome name " + shown(s.syndrome.name) + " (also in " +
                                  it->second->file + ":" + std::to_string(it->second->nameLine) +
                                  ")"});
        }
    }
    // The limit is checked against the number of syndrome files, including those that failed to
    // parse, and the error is filed under the dictionary's name.
    if (static_cast<int>(sources.syndromes.size()) > kMaxSyndromes) {
        errors.push_back({sources.dictionary.name, 0,
                          "more than " + std::to_string(kMaxSyndromes) + " syndromes"});
    }
    if (errors.size() > errorsBefore) {
        return std::nullopt;
    }

    KnowledgeBase kb;
    kb.codeScale = dict.scale;
    kb.dictionary = std::move(dict.entries);
    for (SyndromeParse& s : parsed) {
        kb.syndromes.push_back(std::move(s.syndrome));
    }
    // Syndromes are ordered by their upper-cased name, with the exact name breaking ties, so names
    // that differ only in case still get a fixed order.
    std::vector<std::pair<std::string, std::size_t>> keys;
    for (std::size_t i = 0; i < kb.syndromes.size(); ++i) {
        keys.emplace_back(upperCase1252(kb.syndromes[i].name), i);
    }
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        return kb.syndromes[a.second].name < kb.syndromes[b.second].name;
    });
    std::vector<Syndrome> sorted;
    sorted.reserve(keys.size());
    for (const auto& [key, index] : keys) {
        sorted.push_back(std::move(kb.syndromes[index]));
    }
    kb.syndromes = std::move(sorted);
    return kb;
}

// Entries are written in their stored order, one per line. A blank line goes before each heading,
// the systemic-part entry and the closing entry, and an empty text is left out after the code.
std::string formatDictionarySource(const KnowledgeBase& kb) {
    std::string out = "# Findings dictionary: one entry per line, CODE TEXT, in file order.\n"
                      "# Topic headings TT0000, topic ends -9 END, the systemic part -1,\n"
                      "# the closing entry -3.\n";
    for (const Finding& f : kb.dictionary) {
        if (f.code > 0 && f.code % CodeScaleInfo::topicDivisor(kb.codeScale) == 0) {
            out += "\n";
        } else if (f.code == kSystemicPartCode || f.code == kClosingEntryCode) {
            out += "\n";
        }
        out += std::to_string(f.code);
        if (!f.text.empty()) {
            out += " " + windows1252ToUtf8(f.text);
        }
        out += "\n";
    }
    return out;
}

// k counts from 1, as in writeSourceDirectory's loop. Findings are written by text where
// parseSyndrome would resolve that text back to the same code.
std::string formatSyndromeSource(const KnowledgeBase& kb, int k) {
    const Syndrome& syn = kb.syndrome(k);
    // Only finding codes are mapped, and uses counts how many findings share each text, matching
    // the multimap lookup that parseSyndrome does.
    std::map<FindingCode, std::string> textOfCode;
    std::map<std::string, int> uses;
    const std::int32_t divisor = CodeScaleInfo::topicDivisor(kb.codeScale);
    for (const Finding& f : kb.dictionary) {
        if (f.code > 0 && f.code % divisor != 0) {
            textOfCode.emplace(f.code, f.text);
            ++uses[f.text];
        }
    }
    std::string out = "name: " + windows1252ToUtf8(syn.name) + "\n";
    out += "mim: " + std::to_string(syn.mim) + "\n";
    // An auxiliary number of zero is not written at all.
    if (syn.auxiliary != 0) {
        out += "auxiliary: " + formatFileReal(syn.auxiliary) + "\n";
    }
    for (const SyndromeFinding& f : syn.findings) {
        out += "finding: " + std::to_string(f.percent) + " " + std::to_string(f.value) + " ";
        auto it = textOfCode.find(f.code);
        // A text is written only if it is unique, non-blank and free of outer blanks, since the
        // parser trims, and does not start with '#', which the parser would take as a code.
        // Anything else falls back to '#CODE'.
        const bool byText = it != textOfCode.end() && uses[it->second] == 1 &&
                            !trim(it->second).empty() && it->second == trim(it->second) &&
                            it->second[0] != '#';
        out += byText ? windows1252ToUtf8(it->second) : "#" + std::to_string(f.code);
        out += "\n";
    }
    // Each reference and picture entry goes on its own line, in stored order.
    for (const std::string& r : syn.referenceEntries()) {
        out += "reference: " + windows1252ToUtf8(r) + "\n";
    }
    for (const std::string& p : syn.pictureEntries()) {
        out += "picture: " + windows1252ToUtf8(p) + "\n";
    }
    return out;
}

// Builds a lowercase ASCII file name from a syndrome name. Each run of other characters becomes a
// single dash, and leading or trailing dashes are dropped, so "Down syndrome, type 2" gives
// "down-syndrome-type-2.txt".
std::string syndromeSourceFileName(const std::string& name1252) {
    std::string base;
    bool pendingDash = false;
    // Accented Windows-1252 letters (0xC0-0xFF) by their plain letter; '-' for the rest.
    static constexpr std::string_view kFolded = "aaaaaa-ceeeeiiiidnooooo-ouuuuy--"
                                                "aaaaaa-ceeeeiiiidnooooo-ouuuuy-y";
    for (unsigned char c : name1252) {
        // Bytes from 0xC0 up are replaced by the table entry at their offset from 0xC0 before the
        // letter test.
        if (c >= 0xC0) {
            c = static_cast<unsigned char>(kFolded[c - 0xC0]);
        }
        // The c < 128 test keeps letters that the current locale might class as alphanumeric above
        // ASCII out of the name.
        if (std::isalnum(c) != 0 && c < 128) {
            // The dash waits until the next letter or digit, which is what drops leading and
            // trailing dashes.
            if (pendingDash && !base.empty()) {
                base += '-';
            }
            pendingDash = false;
            base += static_cast<char>(std::tolower(c));
        } else {
            pendingDash = true;
        }
        // The check runs after each character, and a dash plus a letter can be added at once, so
        // the base can end at 60 or 61 characters.
        if (base.size() >= 60) {
            break;
        }
    }
    // A name with no usable characters still gets a file name.
    if (base.empty()) {
        base = "syndrome";
    }
    return base + ".txt";
}

// Problems are added to errors but the set is still returned. A dictionary that cannot be read
// leaves its text empty, and unreadable syndrome files are left out.
SourceSet readSourceDirectory(const std::filesystem::path& dir, std::vector<SourceError>& errors) {
    namespace fs = std::filesystem;
    SourceSet set;
    const fs::path dictPath = dir / kDictionarySourceName;
    set.dictionary.name = dictPath.string();
    if (!readWholeFile(dictPath, set.dictionary.text)) {
        errors.push_back({dictPath.string(), 0, "cannot read the file"});
    }
    const fs::path synDir = dir / kSyndromeSourceDir;
    std::error_code ec;
    if (!fs::is_directory(synDir, ec)) {
        errors.push_back({synDir.string(), 0, "no such directory"});
        return set;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(synDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // Sorting the paths gives the syndromes a fixed order whatever order the directory listing
    // returns.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        SourceFile f;
        f.name = p.string();
        if (!readWholeFile(p, f.text)) {
            errors.push_back({f.name, 0, "cannot read the file"});
            continue;
        }
        set.syndromes.push_back(std::move(f));
    }
    return set;
}

// Returns an empty string on success, or the message for the first failure. Files written before a
// failure stay on disk.
std::string writeSourceDirectory(const KnowledgeBase& kb, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dictPath = dir / kDictionarySourceName;
    const fs::path synDir = dir / kSyndromeSourceDir;
    // Exporting refuses to overwrite: an existing dictionary file or a non-empty syndrome folder
    // stops it before anything is written.
    if (fs::exists(dictPath, ec)) {
        return dictPath.string() + " already exists; export into a new or empty directory";
    }
    if (fs::exists(synDir, ec) && !fs::is_empty(synDir, ec)) {
        return synDir.string() + " is not empty; export into a new or empty directory";
    }
    fs::create_directories(synDir, ec);
    if (ec) {
        return "cannot create " + synDir.string() + ": " + ec.message();
    }
    if (!writeWholeFile(dictPath, formatDictionarySource(kb))) {
        return "cannot write " + dictPath.string();
    }
    std::set<std::string> used;
    for (int k = 1; k <= kb.syndromeCount(); ++k) {
        const std::string name = syndromeSourceFileName(kb.syndrome(k).name);
        std::string file = name;
        // Names that fold to the same base get a number. Three syndromes that all give "abc.txt"
        // are written as "abc.txt", "abc-2.txt" and "abc-3.txt".
        for (int n = 2; used.contains(file); ++n) {
            file = name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".txt";
        }
        used.insert(file);
        if (!writeWholeFile(synDir / file, formatSyndromeSource(kb, k))) {
            return "cannot write " + (synDir / file).string();
        }
    }
    return {};
}

} // namespace velm
