// Feeds arbitrary bytes to the GIF decoder. Whatever the bytes, a file that has a
// canvas decodes to something, every pixel of the canvas is written and nothing
// beside it. Canvases above a quarter megapixel are only measured, to keep runs quick.

#include "attachments/gif_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {
constexpr std::uint32_t kUnwritten = 0x12345678u; // no alpha a GIF pixel can have
constexpr std::size_t kMargin = 3;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<velm::GifCanvas> canvas = velm::gifCanvas(bytes);
    if (!canvas) {
        return 0;
    }
    if (canvas->width <= 0 || canvas->height <= 0) {
        std::abort();
    }
    const auto width = static_cast<std::size_t>(canvas->width);
    const auto height = static_cast<std::size_t>(canvas->height);
    if (width * height > 1u << 18) {
        return 0;
    }
    const std::size_t stride = width + kMargin;
    std::vector<std::uint32_t> pixels(stride * height, kUnwritten);
    if (velm::decodeGif(bytes, *canvas, pixels.data(), stride) == velm::GifDecoding::Nothing) {
        std::abort();
    }
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < stride; ++x) {
            if ((pixels[y * stride + x] == kUnwritten) != (x >= width)) {
                std::abort();
            }
        }
    }
    return 0;
}
