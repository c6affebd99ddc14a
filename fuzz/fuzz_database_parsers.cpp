// The one-pass database reader against the two-pass reading: for any bytes both give
// the same status, and the same knowledge base when the bytes load.

#include "kb/database_loader.h"
#include "kb/database_loader_reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

const char* statusName(velm::LoadStatus s) {
    switch (s) {
    case velm::LoadStatus::Loaded:
        return "Loaded";
    case velm::LoadStatus::NotFound:
        return "NotFound";
    case velm::LoadStatus::Corrupted:
        return "Corrupted";
    case velm::LoadStatus::ReadFault:
        return "ReadFault";
    }
    return "?";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const velm::LoadOutcome reference = velm::parseDatabaseTwoPass(bytes);
    const velm::LoadOutcome fast = velm::parseDatabase(bytes);
    if (fast.status != reference.status) {
        std::fprintf(stderr, "one pass: %s (%s); two passes: %s (%s)\n", statusName(fast.status),
                     fast.detail.c_str(), statusName(reference.status), reference.detail.c_str());
        std::abort();
    }
    if (reference.ok() && !(fast.kb == reference.kb)) {
        std::fprintf(stderr, "both loaded, but the knowledge bases differ\n");
        std::abort();
    }
    return 0;
}
