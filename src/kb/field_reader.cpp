#include "kb/field_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velm {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::optional<double> parseNumber(std::string_view s) {
    // Most numbers of the file are short plain integers: read those directly.
    if (!s.empty() && s.size() <= 15) {
        std::size_t i = s[0] == '-' ? 1 : 0;
        if (i < s.size()) {
            long long v = 0;
            for (; i < s.size(); ++i) {
                const unsigned d = static_cast<unsigned char>(s[i]) - '0';
                if (d > 9) {
                    break;
                }
                v = v * 10 + d;
            }
            if (i == s.size()) {
                return static_cast<double>(s[0] == '-' ? -v : v);
            }
        }
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    if (s.empty()) {
        return 0.0;
    }
    if (s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() == '-' || s.front() == '+') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // from_chars also takes "inf" and "nan" spellings; isfinite above refuses them.
    return value;
}
} // namespace

bool FieldReader::atEnd() const {
    for (std::size_t i = pos_; i < text_.size(); ++i) {
        if (!isBlank(text_[i]) && !isLineEnd(text_[i])) {
            return false;
        }
    }
    return true;
}

void FieldReader::skipDelimiter() {
    if (pos_ >= text_.size()) {
        return;
    }
    if (text_[pos_] == ',') {
        ++pos_;
    } else if (text_[pos_] == '\r') {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
        }
    } else if (text_[pos_] == '\n') {
        ++pos_;
    }
}

std::optional<FieldReader::Field> FieldReader::readField() {
    // A field never starts on a line end: blank lines between records are skipped.
    while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) {
        ++pos_;
    }
    if (pos_ >= text_.size()) {
        return std::nullopt;
    }
    Field field;
    if (text_[pos_] == '"') {
        const std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        field.text = text_.substr(pos_ + 1, close - pos_ - 1);
        field.quoted = true;
        pos_ = close + 1;
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) {
            ++pos_;
        }
    } else {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) {
            ++pos_;
        }
        field.text = text_.substr(start, pos_ - start);
        while (!field.text.empty() && isBlank(field.text.back())) {
            field.text.remove_suffix(1);
        }
    }
    skipDelimiter();
    return field;
}

std::optional<std::string_view> FieldReader::readText() {
    const auto field = readField();
    if (!field) {
        return std::nullopt;
    }
    return field->text;
}

std::optional<double> FieldReader::readNumber() {
    // Fast path for the plain integers that make up most of the file ("100001,", "50,").
    {
        std::size_t p = pos_;
        const std::size_t size = text_.size();
        while (p < size && (isBlank(text_[p]) || isLineEnd(text_[p]))) {
            ++p;
        }
        const bool negative = p < size && text_[p] == '-';
        std::size_t digitsStart = negative ? p + 1 : p;
        std::size_t q = digitsStart;
        long long v = 0;
        while (q < size && q - digitsStart < 15) {
            const unsigned d = static_cast<unsigned char>(text_[q]) - '0';
            if (d > 9) {
                break;
            }
            v = v * 10 + d;
            ++q;
        }
        if (q > digitsStart && (q == size || text_[q] == ',' || isLineEnd(text_[q]))) {
            pos_ = q;
            skipDelimiter();
            return static_cast<double>(negative ? -v : v);
        }
    }
    const auto field = readField();
    if (!field || field->quoted) {
        return std::nullopt;
    }
    return parseNumber(field->text);
}

int FieldReader::lineNumber() const {
    int line = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++line;
        }
    }
    return line;
}

namespace {
// Halves to even; whole numbers, by far the most common, skip the rounding call.
double roundHalfEven(double value) {
    if (value >= -2147483648.0 && value <= 2147483647.0 &&
        value == static_cast<double>(static_cast<std::int32_t>(value))) {
        return value;
    }
    return std::nearbyint(value);
}
} // namespace

std::optional<std::int16_t> toInt16(double value) {
    const double r = roundHalfEven(value);
    if (r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> toInt32(double value) {
    const double r = roundHalfEven(value);
    if (r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

} // namespace velm
