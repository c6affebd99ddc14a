#include "kb/database_cipher.h"

namespace velm {

std::string cyclicXor(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    if (key.empty()) {
        return out;
    }
    const std::size_t keyLength = key.size();
    std::size_t k = 0;
    for (char& c : out) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(key[k]));
        if (++k == keyLength) {
            k = 0;
        }
    }
    return out;
}

std::optional<std::string> openEnvelope(std::string_view fileBytes, std::string_view key) {
    if (fileBytes.size() < 5 || fileBytes.substr(0, 5) != kEnvelopeHeader.substr(0, 5)) {
        return std::nullopt;
    }
    const auto body = fileBytes.size() > 8 ? fileBytes.substr(8) : std::string_view();
    return cyclicXor(body, key);
}

std::string sealEnvelope(std::string_view plain, std::string_view key) {
    std::string out(kEnvelopeHeader);
    out += cyclicXor(plain, key);
    return out;
}

}  // namespace velm
