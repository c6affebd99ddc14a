#pragma once
// The first picture of a GIF file, decoded into 32-bit pixels (0xAARRGGBB, the order
// of Qt's QRgb) on a canvas the caller owns. The picture is drawn the way the viewer
// has always shown GIFs: the canvas is the logical screen (a screen size far larger
// than the picture is disbelieved), cleared to black, or to the background or the
// transparent colour where the picture does not cover it; a transparent index set
// before the picture gives the canvas an alpha channel; an interlaced picture fills
// the rows of the passes not yet read with copies of the rows above while it has no
// transparency; and a file that ends early, or whose codes go wrong part-way, shows
// the rows it did decode.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velm {

struct GifCanvas {
    int width = 0;
    int height = 0;
    // A transparent colour index came before the picture: the pixels carry alpha.
    bool transparent = false;
};

enum class GifDecoding {
    Nothing, // no picture data could be read: the canvas is untouched
    Partial, // the data ended or went wrong part-way: what was decoded is drawn
    Whole,
};

// The canvas of the file's first picture; nothing when the bytes are no GIF or end
// before the first picture's data.
std::optional<GifCanvas> gifCanvas(std::string_view bytes);

// Draws the first picture on `pixels`, `canvas` as gifCanvas() gave it, `stride`
// pixels a row. Every pixel of the canvas is written unless the result is Nothing.
GifDecoding decodeGif(std::string_view bytes, const GifCanvas& canvas, std::uint32_t* pixels,
                      std::size_t stride);

} // namespace velm
