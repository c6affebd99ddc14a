#pragma once
// The file envelope shared by expert.txt and VELM.rtf: the eight bytes "[VELM@!]"
// followed by the body XOR-ed with a cyclic key aligned with the first body byte.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velm {

inline constexpr std::string_view kEnvelopeHeader = "[VELM@!]";

// XOR byte j of `bytes` with byte (j mod key length) of `key`. Its own inverse.
// An empty key leaves the bytes as they are.
std::string cyclicXor(std::string_view bytes, std::string_view key);
// The same, on bytes[0, size) in place, for bytes that begin `keyOffset` bytes into the
// text: byte j is XOR-ed with key byte ((keyOffset + j) mod key length).
void cyclicXorInPlace(char* bytes, std::size_t size, std::string_view key,
                      std::size_t keyOffset = 0);

// The deciphered body, or nothing when the bytes do not begin with "[VELM".
// Readers check five bytes and skip eight, whatever the sixth to eighth hold.
std::optional<std::string> openEnvelope(std::string_view fileBytes, std::string_view key);
// The same without a copy: the body is deciphered where it lies in `fileBytes` and the
// answer views it (the header bytes stay as they were).
std::optional<std::string_view> openEnvelopeInPlace(std::string& fileBytes, std::string_view key);

// "[VELM@!]" followed by the enciphered body.
std::string sealEnvelope(std::string_view plain, std::string_view key);

} // namespace velm
