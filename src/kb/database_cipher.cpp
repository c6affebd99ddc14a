#include "kb/database_cipher.h"

namespace velm {

void cyclicXorInPlace(char* bytes, std::size_t size, std::string_view key, std::size_t keyOffset) {
    if (key.empty()) {
        return;
    }
    const std::size_t keyLength = key.size();
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    auto* p = reinterpret_cast<unsigned char*>(bytes);
    // Up to the first byte that meets the start of the key, then whole key-length runs
    // (the inner loop vectorises), then the tail.
    std::size_t head = (keyLength - keyOffset % keyLength) % keyLength;
    head = head < size ? head : size;
    for (std::size_t j = 0; j < head; ++j) {
        p[j] ^= k[(keyOffset + j) % keyLength];
    }
    p += head;
    size -= head;
    const std::size_t whole = size - size % keyLength;
    for (std::size_t start = 0; start < whole; start += keyLength) {
        for (std::size_t j = 0; j < keyLength; ++j) {
            p[start + j] ^= k[j];
        }
    }
    for (std::size_t j = whole; j < size; ++j) {
        p[j] ^= k[j - whole];
    }
}

std::string cyclicXor(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    cyclicXorInPlace(out.data(), out.size(), key);
    return out;
}

namespace {
// Readers check five bytes and skip eight.
bool hasEnvelopeHeader(std::string_view fileBytes) {
    return fileBytes.size() >= 5 && fileBytes.substr(0, 5) == kEnvelopeHeader.substr(0, 5);
}
std::size_t bodyOffset(std::string_view fileBytes) {
    return fileBytes.size() > 8 ? 8 : fileBytes.size();
}
} // namespace

std::optional<std::string> openEnvelope(std::string_view fileBytes, std::string_view key) {
    if (!hasEnvelopeHeader(fileBytes)) {
        return std::nullopt;
    }
    return cyclicXor(fileBytes.substr(bodyOffset(fileBytes)), key);
}

std::optional<std::string_view> openEnvelopeInPlace(std::string& fileBytes, std::string_view key) {
    if (!hasEnvelopeHeader(fileBytes)) {
        return std::nullopt;
    }
    const std::size_t offset = bodyOffset(fileBytes);
    cyclicXorInPlace(fileBytes.data() + offset, fileBytes.size() - offset, key);
    return std::string_view(fileBytes).substr(offset);
}

std::string sealEnvelope(std::string_view plain, std::string_view key) {
    std::string out;
    out.reserve(kEnvelopeHeader.size() + plain.size());
    out += kEnvelopeHeader;
    out += plain;
    cyclicXorInPlace(out.data() + kEnvelopeHeader.size(), plain.size(), key);
    return out;
}

} // namespace velm
