/*
 * Seals and opens picture files. Sealing enciphers the first 54 bytes with RC4 and inserts the
 * marker behind them. Opening runs RC4 over them again with the same key, which gives the plain
 * bytes back. dycrypt is openPictureInPlace applied to a copy.
 */
#include "attachments/picture_cipher.h"

#include "attachments/rc4.h"

#include <algorithm>

namespace velm {

bool isSealedPicture(std::string_view bytes) {
    return bytes.size() >= kPictureHeadLength + kPictureMarker.size() &&
           bytes.substr(kPictureHeadLength, kPictureMarker.size()) == kPictureMarker;
}

std::optional<SealedPicture> encryptpic(std::string_view source, std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    if (source.size() < kPictureHeadLength) {
        return SealedPicture{SealKind::TooShort, std::string(source)};
    }
    if (isSealedPicture(source)) {
        return SealedPicture{SealKind::AlreadySealed, std::string(source)};
    }
    std::optional<std::string> head = rc4(key, source.substr(0, kPictureHeadLength));
    SealedPicture out{SealKind::Sealed, {}};
    out.bytes.reserve(source.size() + kPictureMarker.size());
    out.bytes += *head;
    out.bytes += kPictureMarker;
    out.bytes += source.substr(kPictureHeadLength);
    return out;
}

std::optional<OpenedPicture> dycrypt(std::string_view file, std::string_view key) {
    std::string bytes(file);
    const std::optional<std::size_t> start = openPictureInPlace(bytes, key);
    if (!start) {
        return std::nullopt;
    }
    bytes.erase(0, *start);
    return OpenedPicture{*start != 0, std::move(bytes)};
}

std::optional<std::size_t> openPictureInPlace(std::span<char> file, std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    if (!isSealedPicture(std::string_view(file.data(), file.size()))) {
        return 0;
    }
    // The head is deciphered into its own string before the copy below overwrites the bytes it is
    // read from.
    const std::optional<std::string> head =
        rc4(key, std::string_view(file.data(), kPictureHeadLength));
    const std::size_t start = kPictureMarker.size();
    // Example: a 100-byte sealed file gets the plain head at 3-56, over its last three enciphered
    // bytes and the marker. Bytes 57-99 stay, so bytes 3-99 are the 97 bytes of the source.
    std::copy(head->begin(), head->end(), file.begin() + static_cast<std::ptrdiff_t>(start));
    return start;
}

} // namespace velm
