#include "platform/system_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace velm {

namespace {
// A name is the text before the first NUL of an 80-character buffer; a buffer without
// a NUL gives no name.
std::string terminatedName(const char* text) {
    if (text == nullptr) {
        return {};
    }
    std::array<char, 80> buffer{};
    std::size_t i = 0;
    for (; i < buffer.size() && text[i] != '\0'; ++i) {
        buffer[i] = text[i];
    }
    if (i == buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), i);
}
}  // namespace

SystemIdentity querySystemIdentity() {
    SystemIdentity identity;
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) {
        identity.computerName = terminatedName(host.data());
    }
    const char* user = std::getenv("USER");
    if (user == nullptr || *user == '\0') {
        if (const passwd* pw = getpwuid(geteuid())) {
            user = pw->pw_name;
        }
    }
    identity.userName = terminatedName(user);
    return identity;
}

}  // namespace velm
