#include "attachments/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace velm {

namespace {

constexpr std::uint32_t kTransparentWhite = 0x00FFFFFFu; // what an index past the table shows
constexpr int kMaxCodes = 4096;                          // 12-bit codes
constexpr int kMaxCodeBits = 12;
constexpr std::uint64_t kMaxCanvasPixels = 16384ull * 16384ull;

struct Head {
    GifCanvas canvas;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparentIndex = -1;
    bool fillsCanvas = true;                  // the picture covers the whole canvas
    std::uint32_t background = 0;             // the canvas where it does not
    std::array<std::uint32_t, 256> colours{}; // each index as drawn
    int minimumCodeSize = 0;
    std::size_t data = 0; // the first sub-block of the picture's codes
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(bytes_[at_++]); }
    int word() {
        const int low = byte();
        return low | (byte() << 8);
    }
    std::size_t at() const { return at_; }
    void skip(std::size_t n) { at_ += n; }
    // Skips sub-blocks up to and with their terminator; false when the bytes end first.
    bool skipSubBlocks() {
        while (has(1)) {
            const std::size_t n = byte();
            if (n == 0) {
                return true;
            }
            if (!has(n)) {
                return false;
            }
            skip(n);
        }
        return false;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::uint32_t rgb(const std::uint8_t* p) {
    return 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// Reads a colour table of `count` entries; false when the bytes end first.
bool readTable(Reader& in, std::string_view bytes, int count, std::vector<std::uint32_t>& table) {
    if (!in.has(static_cast<std::size_t>(count) * 3)) {
        return false;
    }
    table.resize(static_cast<std::size_t>(count));
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + in.at());
    for (int i = 0; i < count; ++i) {
        table[static_cast<std::size_t>(i)] = rgb(p + 3 * i);
    }
    in.skip(static_cast<std::size_t>(count) * 3);
    return true;
}

std::optional<Head> readHead(std::string_view bytes) {
    if (bytes.size() < 6 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) {
        return std::nullopt;
    }
    Reader in(bytes);
    in.skip(6);
    if (!in.has(7)) {
        return std::nullopt;
    }
    int screenWidth = in.word();
    int screenHeight = in.word();
    const std::uint8_t flags = in.byte();
    const int backgroundIndex = in.byte();
    in.skip(1); // aspect ratio
    const bool hasGlobalTable = (flags & 0x80) != 0;
    const int globalCount = 2 << (flags & 7);
    std::vector<std::uint32_t> globalTable;
    if (hasGlobalTable && !readTable(in, bytes, globalCount, globalTable)) {
        return std::nullopt;
    }

    Head head;
    while (in.has(1)) {
        const std::uint8_t introducer = in.byte();
        if (introducer == '!') {
            if (!in.has(1)) {
                return std::nullopt;
            }
            const std::uint8_t label = in.byte();
            if (label == 0xF9 || label == 0xFF) {
                // The first sub-block is the extension's own, whatever its size.
                if (!in.has(1)) {
                    return std::nullopt;
                }
                const std::size_t n = in.byte();
                if (!in.has(n)) {
                    return std::nullopt;
                }
                if (label == 0xF9) {
                    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + in.at());
                    const bool transparent = n >= 1 && (p[0] & 1) != 0;
                    head.transparentIndex = transparent ? (n >= 4 ? p[3] : 0) : -1;
                }
                in.skip(n);
            }
            if (!in.skipSubBlocks()) {
                return std::nullopt;
            }
            continue;
        }
        if (introducer != ',' || !in.has(9)) {
            return std::nullopt; // the trailer, or something no GIF holds, before any picture
        }
        head.left = in.word();
        head.top = in.word();
        head.width = in.word();
        head.height = in.word();
        const std::uint8_t imageFlags = in.byte();
        // A logical screen far larger than the picture is not believed.
        if (screenWidth / 10 > std::max(head.width, 16384)) {
            screenWidth = -1;
        }
        if (screenHeight / 10 > std::max(head.height, 16384)) {
            screenHeight = -1;
        }
        if (screenWidth <= 0) {
            screenWidth = head.left + head.width;
        }
        if (screenHeight <= 0) {
            screenHeight = head.top + head.height;
        }
        if (screenWidth <= 0 || screenHeight <= 0 ||
            static_cast<std::uint64_t>(screenWidth) * static_cast<std::uint64_t>(screenHeight) >=
                kMaxCanvasPixels) {
            return std::nullopt;
        }
        head.canvas = {screenWidth, screenHeight, head.transparentIndex >= 0};
        head.interlaced = (imageFlags & 0x40) != 0;
        std::vector<std::uint32_t> localTable;
        const bool hasLocalTable = (imageFlags & 0x80) != 0;
        if (hasLocalTable && !readTable(in, bytes, 2 << (imageFlags & 7), localTable)) {
            return std::nullopt;
        }
        const std::vector<std::uint32_t>& table = hasLocalTable ? localTable : globalTable;
        const int count = hasLocalTable ? static_cast<int>(localTable.size()) : globalCount;
        const bool hasTable = hasLocalTable || hasGlobalTable;
        for (int i = 0; i < 256; ++i) {
            std::uint32_t colour = kTransparentWhite;
            if (i < count) {
                colour = hasTable ? table[static_cast<std::size_t>(i)] : 0;
            }
            if (i == head.transparentIndex) {
                colour &= kTransparentWhite;
            }
            head.colours[static_cast<std::size_t>(i)] = colour;
        }
        head.fillsCanvas = head.left == 0 && head.top == 0 && head.width >= screenWidth &&
                           head.height >= screenHeight;
        if (head.transparentIndex >= 0) {
            head.background = head.colours[static_cast<std::size_t>(head.transparentIndex)];
        } else if (hasGlobalTable) {
            head.background = head.colours[static_cast<std::size_t>(backgroundIndex)];
        } else {
            head.fillsCanvas = true; // nothing to erase with: the canvas stays black
        }
        if (!in.has(1)) {
            return std::nullopt;
        }
        head.minimumCodeSize = in.byte();
        if (head.minimumCodeSize > kMaxCodeBits || !in.has(1)) {
            return std::nullopt;
        }
        head.data = in.at();
        // Some data must follow: an empty picture (a terminator at once) is a picture.
        const std::uint8_t first = static_cast<std::uint8_t>(bytes[head.data]);
        if (first != 0 && !in.has(2)) {
            return std::nullopt;
        }
        return head;
    }
    return std::nullopt;
}

// The picture's codes, its sub-blocks joined, with zero bytes behind so that the bit
// reader may load eight bytes at any position.
struct Codes {
    std::vector<std::uint8_t> bytes;
    std::size_t bits = 0;
};

Codes joinSubBlocks(std::string_view file, std::size_t at) {
    Codes codes;
    codes.bytes.reserve(file.size() - at + 8);
    while (at < file.size()) {
        const std::size_t n = static_cast<std::uint8_t>(file[at++]);
        if (n == 0) {
            break;
        }
        const std::size_t take = std::min(n, file.size() - at);
        codes.bytes.insert(codes.bytes.end(), file.data() + at, file.data() + at + take);
        at += take;
    }
    codes.bits = codes.bytes.size() * 8;
    codes.bytes.resize(codes.bytes.size() + 8, 0);
    return codes;
}

// Where each decoded row of the picture lands on the canvas, pass after pass for an
// interlaced picture, with the copies of a pass's rows into the rows below that the
// later passes have not yet reached.
class Rows {
  public:
    Rows(const Head& head, std::uint32_t* pixels, std::size_t stride)
        : head_(head), pixels_(pixels), stride_(stride), y_(head.top),
          pass_(head.interlaced ? 1 : 0) {
        const int screenWidth = head.canvas.width;
        const int screenHeight = head.canvas.height;
        right_ = std::max(0, std::min(head.left + head.width, screenWidth) - 1);
        bottom_ = std::max(0, std::min(head.top + head.height, screenHeight) - 1);
        visible_ = head.left < screenWidth
                       ? std::min(std::max(head.width, 1), screenWidth - head.left)
                       : 0;
        copies_ = head.transparentIndex < 0 && head.left <= right_;
    }

    // Whether a row decoded now lands on the canvas; once one does not, none does.
    bool open() const { return visible_ > 0 && y_ < head_.canvas.height; }

    // Draws `count` indices from the start of the current row.
    void draw(const std::uint8_t* indices, int count) const {
        std::uint32_t* out =
            pixels_ + static_cast<std::size_t>(y_) * stride_ + static_cast<std::size_t>(head_.left);
        const int n = std::min(count, visible_);
        const std::uint32_t* colours = head_.colours.data();
        for (int i = 0; i < n; ++i) {
            out[i] = colours[indices[i]];
        }
    }

    // The current row is complete: copy it down as the pass asks, then move on.
    void next() {
        static constexpr std::array<int, 4> kCopies = {0, 7, 3, 1};
        if (pass_ >= 1 && pass_ <= 3 && copies_) {
            const int last = std::min(kCopies[static_cast<std::size_t>(pass_)], bottom_ - y_);
            const std::uint32_t* from = pixels_ + static_cast<std::size_t>(y_) * stride_;
            const std::size_t n = static_cast<std::size_t>(right_ - head_.left + 1);
            for (int i = 1; i <= last; ++i) {
                std::memcpy(pixels_ + static_cast<std::size_t>(y_ + i) * stride_ + head_.left,
                            from + head_.left, n * sizeof(std::uint32_t));
            }
        }
        const int top = head_.top;
        switch (pass_) {
        case 0:
            ++y_;
            break;
        case 1:
            y_ += 8;
            if (y_ > bottom_) {
                pass_ = 2;
                y_ = top + 4;
                if (y_ > bottom_) {
                    y_ = top + 2;
                    if (y_ > bottom_) {
                        pass_ = 0;
                        y_ = top + 1;
                    }
                }
            }
            break;
        case 2:
            y_ += 8;
            if (y_ > bottom_) {
                pass_ = 3;
                y_ = top + 2;
                if (y_ > bottom_) {
                    y_ = top + 1;
                }
            }
            break;
        case 3:
            y_ += 4;
            if (y_ > bottom_) {
                pass_ = 4;
                y_ = top + 1;
            }
            break;
        default:
            y_ += 2;
            break;
        }
    }

  private:
    const Head& head_;
    std::uint32_t* pixels_;
    std::size_t stride_;
    int y_;
    int pass_;
    int right_ = 0;
    int bottom_ = 0;
    int visible_ = 0;
    bool copies_ = false;
};

void fillCanvas(const Head& head, std::uint32_t* pixels, std::size_t stride) {
    const std::uint32_t colour = head.fillsCanvas ? 0 : head.background;
    for (int y = 0; y < head.canvas.height; ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
        std::fill(row, row + head.canvas.width, colour);
    }
}

// The LZW decoder: each code's string is written straight into the row buffer,
// backwards from its last byte along the chain of prefixes; complete rows go to the
// canvas as they fill.
GifDecoding decodeCodes(const Head& head, const Codes& codes, Rows& rows) {
    const int rowWidth = std::max(head.width, 1);
    // One row and the longest string a code can stand for.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rowWidth) + kMaxCodes + 1);
    std::uint8_t* const row = buffer.data();
    std::size_t filled = 0;

    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint16_t, kMaxCodes> length{};
    const int clear = 1 << head.minimumCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < std::min(clear, kMaxCodes); ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        length[static_cast<std::size_t>(i)] = 1;
    }
    int codeSize = head.minimumCodeSize + 1;
    int next = clear + 2;
    int limit = 2 * clear;
    int previous = -1; // -1: the next code starts afresh after a clear
    std::size_t bit = 0;
    const std::uint8_t* const data = codes.bytes.data();

    auto flush = [&]() {
        std::size_t start = 0;
        while (filled - start >= static_cast<std::size_t>(rowWidth)) {
            rows.draw(row + start, rowWidth);
            rows.next();
            start += static_cast<std::size_t>(rowWidth);
            if (!rows.open()) {
                return false;
            }
        }
        if (start > 0) {
            std::memmove(row, row + start, filled - start);
            filled -= start;
        }
        return true;
    };

    if (!rows.open()) {
        return GifDecoding::Whole;
    }
    GifDecoding outcome = GifDecoding::Partial;
    while (bit + static_cast<std::size_t>(codeSize) <= codes.bits) {
        std::uint64_t word;
        std::memcpy(&word, data + (bit >> 3), sizeof word);
        const int code = static_cast<int>((word >> (bit & 7)) & ((1u << codeSize) - 1));
        bit += static_cast<std::size_t>(codeSize);

        if (code == clear) {
            codeSize = head.minimumCodeSize + 1;
            next = clear + 2;
            limit = 2 * clear;
            previous = -1;
            continue;
        }
        if (code == end) {
            outcome = GifDecoding::Whole;
            break;
        }
        std::uint8_t* out = row + filled;
        if (previous < 0) {
            if (code >= clear) {
                break; // a string before the table has any: the codes went wrong
            }
            *out = static_cast<std::uint8_t>(code);
            filled += 1;
        } else {
            int walk;
            std::size_t n;
            const bool repeatsFirst = code >= next; // the previous string and its own first byte
            if (!repeatsFirst) {
                walk = code;
                n = length[static_cast<std::size_t>(code)];
            } else if (code == next && next < kMaxCodes) {
                walk = previous;
                n = length[static_cast<std::size_t>(previous)] + std::size_t{1};
            } else {
                break; // a code the table does not hold yet: the codes went wrong
            }
            for (std::size_t k = repeatsFirst ? n - 2 : n - 1; k > 0; --k) {
                out[k] = suffix[static_cast<std::size_t>(walk)];
                walk = prefix[static_cast<std::size_t>(walk)];
            }
            out[0] = suffix[static_cast<std::size_t>(walk)];
            if (repeatsFirst) {
                out[n - 1] = out[0];
            }
            filled += n;
            if (next < kMaxCodes) {
                prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
                suffix[static_cast<std::size_t>(next)] = out[0];
                length[static_cast<std::size_t>(next)] =
                    static_cast<std::uint16_t>(length[static_cast<std::size_t>(previous)] + 1);
                ++next;
                if (next >= limit && limit < kMaxCodes) {
                    limit *= 2;
                    ++codeSize;
                }
            }
        }
        previous = code;
        if (filled >= static_cast<std::size_t>(rowWidth) && !flush()) {
            return GifDecoding::Whole; // the canvas is full; the rest cannot show
        }
    }
    if (filled > 0) {
        rows.draw(row, static_cast<int>(filled));
    }
    return outcome;
}

} // namespace

std::optional<GifCanvas> gifCanvas(std::string_view bytes) {
    const std::optional<Head> head = readHead(bytes);
    if (!head) {
        return std::nullopt;
    }
    return head->canvas;
}

GifDecoding decodeGif(std::string_view bytes, const GifCanvas& canvas, std::uint32_t* pixels,
                      std::size_t stride) {
    const std::optional<Head> head = readHead(bytes);
    if (!head || head->canvas.width != canvas.width || head->canvas.height != canvas.height ||
        stride < static_cast<std::size_t>(canvas.width)) {
        return GifDecoding::Nothing;
    }
    fillCanvas(*head, pixels, stride);
    Rows rows(*head, pixels, stride);
    return decodeCodes(*head, joinSubBlocks(bytes, head->data), rows);
}

} // namespace velm
