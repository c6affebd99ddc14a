#include "knowledge_sources.h"

#include "kb/file_bytes.h"
#include "kb/format_limits.h"
#include "kb/text_encoding.h"
#include "kb/text_trim.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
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
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back({number++, std::move(line)});
        start = end + 1;
    }
    return lines;
}

std::string trim(const std::string& s) {
    return std::string(trimmedView(s, " \t"));
}

bool isCommentOrEmpty(const std::string& line) {
    const std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

// A whole decimal integer with an optional leading '-', nothing else.
std::optional<std::int64_t> parseInteger(const std::string& s) {
    if (s.empty() || s.size() > 12) {
        return std::nullopt;
    }
    std::int64_t v = 0;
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
    if (windows1252ToUtf8(converted) != utf8) {
        return std::nullopt;
    }
    return converted;
}

std::optional<char> forbiddenCharacter(const std::string& text, std::string_view forbidden) {
    for (char c : text) {
        if (forbidden.find(c) != std::string_view::npos) {
            return c;
        }
    }
    return std::nullopt;
}

std::string shown(const std::string& text1252) {
    return "'" + windows1252ToUtf8(text1252) + "'";
}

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
    std::vector<Finding> entries;
    CodeScale scale = CodeScale::SixDigit;
    // Texts of the finding entries, for the syndromes' references by text.
    std::multimap<std::string, FindingCode> codesByText;
    std::set<FindingCode> findingCodes;
};

bool isHeadingCode(FindingCode code, CodeScale scale) {
    return code > 0 && code % CodeScaleInfo::topicDivisor(scale) == 0;
}

// Reads the dictionary source line by line. Each kind of entry has its handler: a topic
// heading, a finding of the current topic, and the three markers (-9 topic end, -1
// systemic part, -3 closing entry). The entries must stand in the order of the file.
class DictionaryParser {
  public:
    DictionaryParser(const SourceFile& file, std::vector<SourceError>& errors)
        : sink_(errors, file.name), file_(file) {}

    DictionaryParse parse() {
        for (const Line& line : splitLines(file_.text)) {
            if (!isCommentOrEmpty(line.text)) {
                onLine(line);
            }
        }
        if (state_ != State::Closed && sink_.count() == 0) {
            sink_.add(0, "the dictionary does not end with the closing entry -3");
        }
        return std::move(result_);
    }

  private:
    enum class State { Start, InTopic, AfterTopicEnd, AfterSystemicEntry, Closed };

    void onLine(const Line& line) {
        const std::string& s = line.text;
        const std::size_t codeEnd = std::min(s.find(' '), s.size());
        const auto code64 = parseInteger(s.substr(0, codeEnd));
        if (!code64 || *code64 < INT32_MIN || *code64 > INT32_MAX) {
            sink_.add(line.number, "expected a code, a blank and the text, found '" + s + "'");
            return;
        }
        const auto code = static_cast<FindingCode>(*code64);
        const std::string utf8Text = codeEnd < s.size() ? s.substr(codeEnd + 1) : std::string();
        const auto text = toDatabaseText(utf8Text);
        if (!text) {
            sink_.add(line.number, "the text is not UTF-8 or has characters outside Windows-1252");
            return;
        }
        if (auto bad = forbiddenCharacter(*text, "\",;")) {
            sink_.add(line.number,
                      std::string("forbidden character '") + *bad + "' in '" + utf8Text + "'");
            return;
        }
        if (state_ == State::Closed) {
            sink_.add(line.number, "entry after the closing entry -3");
            return;
        }
        if (code > 0) {
            onCode(line.number, code, *text, utf8Text);
        } else {
            onMarker(line.number, code, *text);
        }
    }

    // The first positive code fixes the scale of every later one.
    bool fixScale(int line, FindingCode code) {
        if (scaleKnown_) {
            return true;
        }
        if (code >= 100000 && code <= 999999) {
            result_.scale = CodeScale::SixDigit;
        } else if (code >= 10000 && code <= 99999) {
            result_.scale = CodeScale::FiveDigit;
        } else {
            sink_.add(line, "code " + std::to_string(code) + " has neither six nor five digits");
            return false;
        }
        scaleKnown_ = true;
        return true;
    }

    void onCode(int line, FindingCode code, const std::string& text, const std::string& utf8Text) {
        if (!fixScale(line, code)) {
            return;
        }
        const std::int32_t lowest = result_.scale == CodeScale::SixDigit ? 100000 : 10000;
        if (code < lowest || code > lowest * 10 - 1) {
            sink_.add(line, "code " + std::to_string(code) +
                                " does not have the digits of the first code");
            return;
        }
        if (isHeadingCode(code, result_.scale)) {
            onHeading(line, code, text);
        } else {
            onFinding(line, code, text, utf8Text);
        }
    }

    void onHeading(int line, FindingCode code, const std::string& text) {
        const int codeTopic = code / CodeScaleInfo::topicDivisor(result_.scale);
        const bool ocularTopic = codeTopic >= 10 && codeTopic <= 26;
        const bool systemicTopic = codeTopic >= 40 && codeTopic <= 58;
        if (state_ == State::InTopic) {
            sink_.add(line, "topic " + std::to_string(topic_) +
                                " is not closed by '-9 END' before this heading");
        }
        if (systemicSide_ ? !systemicTopic : !ocularTopic) {
            sink_.add(line, "topic " + std::to_string(codeTopic) + " does not belong to the " +
                                (systemicSide_ ? "systemic topics 40-58"
                                               : "ocular topics 10-26 (the systemic part "
                                                 "begins with the entry -1)"));
        }
        if (!topicsSeen_.insert(codeTopic).second) {
            sink_.add(line, "duplicate topic " + std::to_string(codeTopic));
        }
        topic_ = codeTopic;
        state_ = State::InTopic;
        result_.entries.push_back({code, text});
    }

    void onFinding(int line, FindingCode code, const std::string& text,
                   const std::string& utf8Text) {
        if (state_ != State::InTopic) {
            sink_.add(line, "finding " + std::to_string(code) + " outside a topic");
            return;
        }
        if (code / CodeScaleInfo::topicDivisor(result_.scale) != topic_) {
            sink_.add(line, "code " + std::to_string(code) + " does not belong to topic " +
                                std::to_string(topic_));
            return;
        }
        if (auto refusal = refusalForFindingText(text)) {
            sink_.add(line, *refusal);
            return;
        }
        if (auto [it, fresh] = lineOfCode_.emplace(code, line); !fresh) {
            sink_.add(line, "duplicate code " + std::to_string(code) + " (first at line " +
                                std::to_string(it->second) + ")");
            return;
        }
        if (auto [it, fresh] = lineOfText_.emplace(std::pair(systemicSide_, text), line); !fresh) {
            sink_.add(line, "duplicate finding '" + utf8Text + "' (first at line " +
                                std::to_string(it->second) + ")");
            return;
        }
        result_.entries.push_back({code, text});
        result_.codesByText.emplace(text, code);
        result_.findingCodes.insert(code);
    }

    void onMarker(int line, FindingCode code, const std::string& text) {
        switch (code) {
        case kEndMarkerCode:
            if (state_ != State::InTopic) {
                sink_.add(line, "'-9 END' outside a topic");
                return;
            }
            if (text != "END") {
                sink_.add(line, "a topic end entry reads '-9 END'");
                return;
            }
            state_ = State::AfterTopicEnd;
            break;
        case kSystemicPartCode:
            if (state_ != State::AfterTopicEnd || systemicSide_) {
                sink_.add(line, "the systemic-part entry -1 must follow the end of the last "
                                "ocular topic, once");
                return;
            }
            systemicSide_ = true;
            state_ = State::AfterSystemicEntry;
            break;
        case kClosingEntryCode:
            if (state_ != State::AfterTopicEnd || !systemicSide_) {
                sink_.add(line,
                          "the closing entry -3 must follow the end of the last systemic topic");
                return;
            }
            state_ = State::Closed;
            break;
        default:
            sink_.add(line,
                      "code " + std::to_string(code) + " is neither a finding nor one of -9 -1 -3");
            return;
        }
        result_.entries.push_back({code, text});
    }

    ErrorSink sink_;
    const SourceFile& file_;
    DictionaryParse result_;
    State state_ = State::Start;
    bool systemicSide_ = false;
    bool scaleKnown_ = false;
    int topic_ = 0;
    std::set<int> topicsSeen_;
    std::map<FindingCode, int> lineOfCode_;
    std::map<std::pair<bool, std::string>, int> lineOfText_; // (side, text) -> line
};

DictionaryParse parseDictionary(const SourceFile& file, std::vector<SourceError>& errors) {
    return DictionaryParser(file, errors).parse();
}

// ---------------------------------------------------------------------------------
// Syndromes

struct SyndromeParse {
    Syndrome syndrome;
    int nameLine = 0;
    std::string file;
};

// Reads one syndrome source: "key: value" lines, each key with its own handler.
class SyndromeParser {
  public:
    SyndromeParser(const SourceFile& file, const DictionaryParse& dict,
                   std::vector<SourceError>& errors)
        : sink_(errors, file.name), file_(file), dict_(dict) {
        result_.file = file.name;
    }

    std::optional<SyndromeParse> parse() {
        for (const Line& line : splitLines(file_.text)) {
            if (!isCommentOrEmpty(line.text)) {
                onLine(line);
            }
        }
        return finish();
    }

  private:
    // One value line: its number, the value as written (converted, untrimmed) and trimmed.
    struct Value {
        int line = 0;
        std::string raw;
        std::string trimmed;
    };
    using Handler = void (SyndromeParser::*)(const Value&);

    void onLine(const Line& line) {
        const std::size_t colon = line.text.find(':');
        if (colon == std::string::npos) {
            sink_.add(line.number, "expected 'key: value', found '" + line.text + "'");
            return;
        }
        const std::string key = trim(line.text.substr(0, colon));
        std::string raw = line.text.substr(colon + 1);
        if (!raw.empty() && raw[0] == ' ') {
            raw.erase(0, 1);
        }
        const auto converted = toDatabaseText(raw);
        if (!converted) {
            sink_.add(line.number, "the text is not UTF-8 or has characters outside Windows-1252");
            return;
        }
        static const std::map<std::string, Handler> kHandlers = {
            {"name", &SyndromeParser::onName},           {"mim", &SyndromeParser::onMim},
            {"auxiliary", &SyndromeParser::onAuxiliary}, {"finding", &SyndromeParser::onFinding},
            {"reference", &SyndromeParser::onReference}, {"picture", &SyndromeParser::onPicture},
        };
        const auto handler = kHandlers.find(key);
        if (handler == kHandlers.end()) {
            sink_.add(line.number, "unknown key '" + key +
                                       "' (name, mim, auxiliary, finding, reference, picture)");
            return;
        }
        (this->*handler->second)(Value{line.number, *converted, trim(*converted)});
    }

    // A key that may stand once: false, with the fault reported, for a second one.
    bool firstOf(int& seenAt, const Value& v, const char* what) {
        if (seenAt != 0) {
            sink_.add(v.line, std::string("second ") + what + " (first at line " +
                                  std::to_string(seenAt) + ")");
            return false;
        }
        seenAt = v.line;
        return true;
    }

    void onName(const Value& v) {
        if (!firstOf(result_.nameLine, v, "name")) {
            return;
        }
        const std::string& value = v.trimmed;
        if (value.empty()) {
            sink_.add(v.line, "empty name");
        } else if (auto bad = forbiddenCharacter(value, "\",;")) {
            sink_.add(v.line, std::string("forbidden character '") + *bad + "' in the name " +
                                  shown(value));
        } else if (auto refusal = refusalForSyndromeName(value)) {
            sink_.add(v.line, *refusal);
        }
        result_.syndrome.name = value;
    }

    void onMim(const Value& v) {
        if (!firstOf(mimLine_, v, "MIM number")) {
            return;
        }
        const std::string& value = v.trimmed;
        const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        const auto mim = digits ? parseInteger(value) : std::nullopt;
        if (!mim || *mim > 999999) {
            sink_.add(v.line, "MIM number '" + value + "' is not a number from 0 to 999999");
            return;
        }
        result_.syndrome.mim = static_cast<std::int32_t>(*mim);
    }

    void onAuxiliary(const Value& v) {
        if (!firstOf(auxLine_, v, "auxiliary number")) {
            return;
        }
        const std::string& value = v.trimmed;
        double aux = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), aux);
        if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) {
            sink_.add(v.line, "auxiliary number '" + value + "' is not a number");
            return;
        }
        result_.syndrome.auxiliary = aux;
    }

    // The code of a finding named by its text, or by "#CODE"; nothing (reported) if unknown.
    std::optional<FindingCode> findingCode(int line, const std::string& text) {
        if (text.size() > 1 && text[0] == '#') {
            const auto c = parseInteger(text.substr(1));
            if (!c || !dict_.findingCodes.contains(static_cast<FindingCode>(*c))) {
                sink_.add(line, "unknown finding code " + windows1252ToUtf8(text));
                return std::nullopt;
            }
            return static_cast<FindingCode>(*c);
        }
        const auto count = dict_.codesByText.count(text);
        if (count == 0) {
            sink_.add(line, "unknown finding " + shown(text));
            return std::nullopt;
        }
        if (count > 1) {
            sink_.add(line, "ambiguous finding " + shown(text) + ": name it by its code, '#CODE'");
            return std::nullopt;
        }
        return dict_.codesByText.find(text)->second;
    }

    void onFinding(const Value& v) {
        std::istringstream in(v.trimmed);
        std::string percentText;
        std::string valueText;
        in >> percentText >> valueText;
        std::string text;
        std::getline(in, text);
        text = trim(text);
        const auto percent = parseInteger(percentText);
        const auto weightValue = parseInteger(valueText);
        if (!percent || !weightValue || text.empty()) {
            sink_.add(v.line, "expected 'finding: PERCENT VALUE TEXT', found '" +
                                  windows1252ToUtf8(v.trimmed) + "'");
            return;
        }
        bool ok = true;
        if (*percent < 10 || *percent > 99) {
            sink_.add(v.line, "percent " + std::to_string(*percent) + " out of range 10-99");
            ok = false;
        }
        if (*weightValue < 1 || *weightValue > 9) {
            sink_.add(v.line, "value " + std::to_string(*weightValue) + " out of range 1-9");
            ok = false;
        }
        const auto code = findingCode(v.line, text);
        if (!code) {
            return;
        }
        if (auto [it, fresh] = lineOfCode_.emplace(*code, v.line); !fresh) {
            sink_.add(v.line, "duplicate finding " + shown(text) + " (first at line " +
                                  std::to_string(it->second) + ")");
            return;
        }
        if (!ok) {
            return;
        }
        result_.syndrome.findings.push_back(
            {*code, static_cast<std::int16_t>(*percent), static_cast<std::int16_t>(*weightValue)});
        weight_ += static_cast<double>(*percent) * static_cast<double>(*weightValue);
    }

    void onReference(const Value& v) { onListEntry(v, ListKind::References, references_); }
    void onPicture(const Value& v) { onListEntry(v, ListKind::Pictures, pictures_); }

    void onListEntry(const Value& v, ListKind kind, std::vector<std::string>& list) {
        const char* key = kind == ListKind::References ? "reference" : "picture";
        // Kept as written: references and picture entries are not trimmed.
        const std::string& entry = v.raw;
        if (entry.find('"') != std::string::npos) {
            sink_.add(v.line, std::string("forbidden character '\"' in the ") + key +
                                  " (write an apostrophe instead)");
            return;
        }
        if (auto refusal = refusalForEntry(result_.syndrome.name, kind, entry)) {
            sink_.add(v.line, *refusal);
            return;
        }
        const int limit = maxListEntries(kind);
        if (static_cast<int>(list.size()) == limit) {
            sink_.add(v.line, "more than " + std::to_string(limit) + " " + key + "s");
            return;
        }
        list.push_back(entry);
    }

    std::optional<SyndromeParse> finish() {
        if (result_.nameLine == 0) {
            sink_.add(0, "no 'name:' line");
        }
        if (mimLine_ == 0) {
            sink_.add(0, "no 'mim:' line (write 'mim: 0' when there is no catalogue number)");
        }
        Syndrome& syn = result_.syndrome;
        if (auto refusal = refusalForWeightTotal(syn.name, weight_, dict_.scale)) {
            sink_.add(result_.nameLine, *refusal);
        }
        if (sink_.count() > 0) {
            return std::nullopt;
        }
        syn.weightTotal = weight_;
        syn.pictureColumn = {syn.name};
        syn.pictureColumn.insert(syn.pictureColumn.end(), pictures_.begin(), pictures_.end());
        syn.pictureColumn.push_back("END");
        syn.pictureEnd = static_cast<std::int16_t>(syn.pictureColumn.size());
        syn.referenceColumn = {syn.name};
        syn.referenceColumn.insert(syn.referenceColumn.end(), references_.begin(),
                                   references_.end());
        syn.referenceColumn.push_back("END");
        syn.referenceEnd = static_cast<std::int16_t>(syn.referenceColumn.size());
        return std::move(result_);
    }

    ErrorSink sink_;
    const SourceFile& file_;
    const DictionaryParse& dict_;
    SyndromeParse result_;
    int mimLine_ = 0;
    int auxLine_ = 0;
    std::map<FindingCode, int> lineOfCode_;
    std::vector<std::string> references_;
    std::vector<std::string> pictures_;
    double weight_ = 101;
};

std::optional<SyndromeParse> parseSyndrome(const SourceFile& file, const DictionaryParse& dict,
                                           std::vector<SourceError>& errors) {
    return SyndromeParser(file, dict, errors).parse();
}

bool readWholeFile(const std::filesystem::path& path, std::string& out) {
    auto bytes = readFileBytes(path);
    if (!bytes) {
        return false;
    }
    out = std::move(*bytes);
    return true;
}

} // namespace

std::optional<KnowledgeBase> compileSources(const SourceSet& sources,
                                            std::vector<SourceError>& errors) {
    const std::size_t errorsBefore = errors.size();
    DictionaryParse dict = parseDictionary(sources.dictionary, errors);
    if (errors.size() > errorsBefore) {
        return std::nullopt; // syndromes cannot be checked against a faulty dictionary
    }

    std::vector<SyndromeParse> parsed;
    for (const SourceFile& file : sources.syndromes) {
        if (auto s = parseSyndrome(file, dict, errors)) {
            parsed.push_back(std::move(*s));
        }
    }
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
    if (auto tooMany = refusalForSyndromeCount(sources.syndromes.size())) {
        errors.push_back({sources.dictionary.name, 0, *tooMany});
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

} // namespace velm
