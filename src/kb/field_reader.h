#pragma once
// Reads the comma-delimited fields of the database's plain text: quoted texts (no
// escape; anything between the closing quote and the next delimiter is skipped) and
// bare numbers. A line end (CR LF, CR or LF) counts as a delimiter. The input is
// hostile: every failure is reported, nothing reads past the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velm {

class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    // End of file: nothing but blanks and line ends remain.
    bool atEnd() const;

    // The next field as a text (quoted or bare); nothing at the end of the file or
    // inside an unterminated quote.
    std::optional<std::string_view> readText();
    // The next field as a number: a bare decimal number, sign, fraction and exponent
    // allowed; an empty field reads as 0. Nothing for a text or at the end of the file.
    std::optional<double> readNumber();

    std::size_t offset() const { return pos_; }
    // 1-based line of the current offset, for messages.
    int lineNumber() const;

  private:
    struct Field {
        std::string_view text;
        bool quoted = false;
    };
    std::optional<Field> readField();
    void skipDelimiter();

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A number read from the file as a 16-bit or 32-bit integer: rounded halves to even;
// nothing when it does not fit.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

} // namespace velm
