#pragma once
// The picture files of the pictures directory: a copy keeps its source's bytes but
// for the first 54, which are enciphered with RC4 under the picture key, and a
// three-byte marker "%&*" inserted behind them. A file without the marker at bytes
// 54-56 is a plain picture and is shown as it is.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velm {

inline constexpr std::size_t kPictureHeadLength = 54;
inline constexpr std::string_view kPictureMarker = "%&*";

// Whether `bytes` carry the marker at 54-56.
bool isSealedPicture(std::string_view bytes);

enum class SealKind {
    Sealed,        // head enciphered, marker inserted
    TooShort,      // fewer than 54 bytes: copied as they are
    AlreadySealed, // the marker is there already: copied as they are, never twice
};

struct SealedPicture {
    SealKind kind = SealKind::Sealed;
    std::string bytes;
};

// The bytes a copy into the pictures directory holds. Nothing for an empty key.
std::optional<SealedPicture> encryptpic(std::string_view source, std::string_view key);

struct OpenedPicture {
    bool wasSealed = false;
    std::string bytes; // what the picture loader reads
};

// The displayable bytes of a picture file: deciphered when it carries the marker,
// else the bytes themselves. Nothing for an empty key.
std::optional<OpenedPicture> dycrypt(std::string_view file, std::string_view key);

// dycrypt without a copy: a sealed file's head is deciphered into the three bytes
// behind it, over the marker. Answers where the displayable bytes begin in `file` (3
// for a sealed file, 0 for a plain one, which is left as it is); they run to its end.
// Nothing for an empty key.
std::optional<std::size_t> openPictureInPlace(std::span<char> file, std::string_view key);

} // namespace velm
