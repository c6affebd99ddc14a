#include "attachments/ui/picture_metafile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace velm {

namespace {

// Little-endian reads that answer 0 outside the bytes, so that a walk over damaged
// bytes never reads past them; the walks check every length that matters first.
class LeBytes {
  public:
    explicit LeBytes(QByteArrayView bytes) : bytes_(bytes) {}

    qint64 size() const { return bytes_.size(); }
    // Whether `length` bytes from `at` lie inside.
    bool has(qint64 at, qint64 length) const {
        return at >= 0 && length >= 0 && at <= size() && length <= size() - at;
    }
    std::uint16_t u16(qint64 at) const {
        if (!has(at, 2)) {
            return 0;
        }
        return static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8));
    }
    std::uint32_t u32(qint64 at) const {
        return static_cast<std::uint32_t>(u16(at)) |
               (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    std::int16_t s16(qint64 at) const { return static_cast<std::int16_t>(u16(at)); }
    std::int32_t s32(qint64 at) const { return static_cast<std::int32_t>(u32(at)); }

  private:
    unsigned byte(qint64 at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    QByteArrayView bytes_;
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;     // " EMF"
constexpr std::uint32_t kEmfPlusSignature = 0x2B464D45; // "EMF+"
constexpr qsizetype kEmfHeaderSize = 88;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kWmfHeaderSize = 18;

// What a picture can sensibly hold. A clinical picture drawn as a metafile is a few
// thousand pixels wide at most and uses a few dozen drawing objects; these bounds leave
// room for far more, while a file beyond them can only be damaged or hostile.
constexpr double kMaxCanvasSide = 16384;                 // pixels, either side
constexpr std::int64_t kMaxBitmapPixels = 8192LL * 8192; // one embedded bitmap
constexpr std::uint32_t kMaxObjects = 4096;              // drawing objects at a time

std::int64_t wordsToBytes(std::int64_t words) {
    return 2 * words;
}

// A device-independent bitmap whose header lies in [header, headerEnd) and whose pixels
// have `bitsAvailable` bytes: its size is bounded, and uncompressed pixels must all be
// there.
bool bitmapWithinBounds(const LeBytes& b, qint64 header, qint64 headerEnd, qint64 bitsAvailable) {
    const std::uint32_t headerSize = b.u32(header);
    if (headerSize < 12 || !b.has(header, headerSize) || header + headerSize > headerEnd) {
        return false;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) { // the old core header: 16-bit sides, never compressed
        width = b.u16(header + 4);
        height = b.u16(header + 6);
        bitCount = b.u16(header + 10);
    } else if (headerSize >= 40) {
        width = b.s32(header + 4);
        height = b.s32(header + 8);
        bitCount = b.u16(header + 14);
        compression = b.u32(header + 16);
    } else {
        return false;
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels) {
        return false;
    }
    switch (compression) {
    case 0:   // plain
    case 3:   // bit fields
    case 6: { // alpha bit fields
        if (bitCount == 0 || bitCount > 32) {
            return false;
        }
        const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
        return stride * height <= bitsAvailable;
    }
    case 1: // run-length, 8 and 4 bits
    case 2:
    case 4: // JPEG, PNG
    case 5:
        return bitsAvailable > 0;
    default:
        return false;
    }
}

// One WMF record of `words` 16-bit words at `at`: every count it carries fits in it.
bool wmfRecordWithinBounds(const LeBytes& b, qint64 at, std::int64_t words) {
    const std::uint16_t function = b.u16(at + 4);
    const qint64 p = at + 6;          // the parameters
    const std::int64_t n = words - 3; // how many there are
    const qint64 end = at + wordsToBytes(words);
    const auto param = [&](int i) -> std::int64_t { return i < n ? b.u16(p + 2 * i) : 0; };
    switch (function) {
    case 0x0324: // POLYGON
    case 0x0325: // POLYLINE
        return 1 + 2 * param(0) <= n;
    case 0x0538: { // POLYPOLYGON: the polygons, each one's point count, the points
        const std::int64_t polygons = param(0);
        if (1 + polygons > n) {
            return false;
        }
        std::int64_t points = 0;
        for (int i = 0; i < polygons; ++i) {
            points += param(1 + i);
        }
        return 1 + polygons + 2 * points <= n;
    }
    case 0x0521: // TEXTOUT: the length, the string, y, x
        return 1 + (param(0) + 1) / 2 + 2 <= n;
    case 0x0A32: { // EXTTEXTOUT: y, x, the length, options, a rectangle with some, the string
        const bool rectangle = (param(3) & 0x0006) != 0;
        return 4 + (rectangle ? 4 : 0) + (param(2) + 1) / 2 <= n;
    }
    case 0x00F7: // CREATEPALETTE, SETPALENTRIES, ANIMATEPALETTE: two words, then the entries
    case 0x0037:
    case 0x0436:
        return 2 + 2 * param(1) <= n;
    case 0x0626: // ESCAPE: the function, the byte count, the bytes
        return 2 + (param(1) + 1) / 2 <= n;
    case 0x0940:   // DIBBITBLT
    case 0x0B41: { // DIBSTRETCHBLT: a shorter record is the form without a bitmap
        if (words == (function >> 8) + 3) {
            return true;
        }
        const qint64 header = p + wordsToBytes(function == 0x0940 ? 8 : 10);
        return bitmapWithinBounds(b, header, end, end - header - b.u32(header));
    }
    case 0x0F43:   // STRETCHDIB
    case 0x0D33:   // SETDIBTODEV
    case 0x0142: { // DIBCREATEPATTERNBRUSH
        const int before = function == 0x0F43 ? 11 : function == 0x0D33 ? 9 : 2;
        const qint64 header = p + wordsToBytes(before);
        return bitmapWithinBounds(b, header, end, end - header - b.u32(header));
    }
    default:
        return true;
    }
}

// The whole WMF: a sane header, then records that each fit in the file and in the
// largest record the header declares, up to the end record.
bool wmfWithinBounds(QByteArrayView bytes) {
    const LeBytes b(bytes);
    qint64 start = 0;
    if (b.u32(0) == kPlaceableKey) {
        // The placeable header: the picture's box and its units per inch.
        const std::int64_t inch = b.u16(14);
        const std::int64_t width = std::abs(b.s16(10) - b.s16(6));
        const std::int64_t height = std::abs(b.s16(12) - b.s16(8));
        if (inch == 0 || width * 96.0 / inch > kMaxCanvasSide ||
            height * 96.0 / inch > kMaxCanvasSide) {
            return false;
        }
        start = kPlaceableSize;
    }
    if (!b.has(start, kWmfHeaderSize) || b.u16(start + 2) != 9 || b.u16(start + 10) > kMaxObjects) {
        return false;
    }
    // The largest record sets the buffer the library takes for one record's parameters:
    // no record can be longer than the file.
    const std::int64_t largest = b.u32(start + 12);
    const qint64 first = start + kWmfHeaderSize;
    if (largest < 3 || wordsToBytes(largest) > b.size() - first) {
        return false;
    }
    for (qint64 at = first; b.has(at, 6);) {
        const std::int64_t words = b.u32(at);
        if (words < 3 || words > largest || !b.has(at, wordsToBytes(words)) ||
            !wmfRecordWithinBounds(b, at, words)) {
            return false;
        }
        if (b.u16(at + 4) == 0x0000) { // EOF
            return true;
        }
        at += wordsToBytes(words);
    }
    return false; // no end record
}

// Where an EMF record carries a bitmap: the offset, in the record, of the four fields
// (header offset, header size, pixels offset, pixels size) of each bitmap it may carry.
struct EmfBitmapFields {
    std::uint32_t type;
    int fields;
    int maskFields; // 0: no mask bitmap
};
constexpr EmfBitmapFields kEmfBitmaps[] = {
    {76, 84, 0},   // BITBLT
    {77, 84, 0},   // STRETCHBLT
    {78, 84, 112}, // MASKBLT
    {79, 96, 124}, // PLGBLT
    {80, 48, 0},   // SETDIBITSTODEVICE
    {81, 48, 0},   // STRETCHDIBITS
    {93, 16, 0},   // CREATEMONOBRUSH
    {94, 16, 0},   // CREATEDIBPATTERNBRUSHPT
    {95, 12, 0},   // EXTCREATEPEN
    {114, 84, 0},  // ALPHABLEND
    {116, 84, 0},  // TRANSPARENTBLT
};

// A bitmap whose four fields start at `fields` in the record [at, at + size): absent, or
// wholly inside the record and of bounded size.
bool emfBitmapWithinBounds(const LeBytes& b, qint64 at, std::int64_t size, int fields) {
    if (fields + 16 > size) {
        return false;
    }
    const std::int64_t headerOffset = b.u32(at + fields);
    const std::int64_t headerSize = b.u32(at + fields + 4);
    const std::int64_t bitsOffset = b.u32(at + fields + 8);
    const std::int64_t bitsSize = b.u32(at + fields + 12);
    if (headerSize == 0) {
        return true;
    }
    return headerOffset + headerSize <= size && bitsOffset + bitsSize <= size &&
           bitmapWithinBounds(b, at + headerOffset, at + headerOffset + headerSize, bitsSize);
}

// Region data of `dataSize` bytes at `data`: a 32-byte header and as many rectangles as
// it counts.
bool emfRegionWithinBounds(const LeBytes& b, qint64 data, std::int64_t dataSize) {
    return dataSize < 32 || 32 + 16 * static_cast<std::int64_t>(b.u32(data + 8)) <= dataSize;
}

// EMF+ records inside a comment's data [data, end): each fits, and an object spread over
// several records declares no more bytes than the whole file has.
bool emfPlusWithinBounds(const LeBytes& b, qint64 data, qint64 end) {
    for (qint64 at = data; at + 12 <= end;) {
        const std::uint16_t type = b.u16(at);
        const std::uint16_t flags = b.u16(at + 2);
        const std::int64_t size = b.u32(at + 4);
        const std::int64_t dataSize = b.u32(at + 8);
        if (size < 12 || size > end - at || dataSize > size - 12) {
            return false;
        }
        if (type == 0x4008 && (flags & 0x8000) != 0 && b.u32(at + 12) > b.size()) {
            return false; // OBJECT continued: its total size
        }
        at += size;
    }
    return true;
}

// One EMF record of `size` bytes at `at`: every count and offset it carries fits in it.
bool emfRecordWithinBounds(const LeBytes& b, qint64 at, std::int64_t size) {
    const std::uint32_t type = b.u32(at);
    const auto field = [&](qint64 offset) -> std::int64_t {
        return offset + 4 <= size ? b.u32(at + offset) : 0;
    };
    for (const EmfBitmapFields& bitmap : kEmfBitmaps) {
        if (bitmap.type == type) {
            if (!emfBitmapWithinBounds(b, at, size, bitmap.fields) ||
                (bitmap.maskFields != 0 &&
                 !emfBitmapWithinBounds(b, at, size, bitmap.maskFields))) {
                return false;
            }
            // A pen's style entries follow its bitmap fields.
            return type != 95 || 52 + 4 * field(48) <= size;
        }
    }
    switch (type) {
    case 2: // POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO: bounds, count, points
    case 3:
    case 4:
    case 5:
    case 6:
        return 28 + 8 * field(24) <= size;
    case 85: // the same with 16-bit points
    case 86:
    case 87:
    case 88:
    case 89:
        return 28 + 4 * field(24) <= size;
    case 7: // POLYPOLYLINE, POLYPOLYGON: bounds, polygons, points, counts, points
    case 8:
    case 90: // the same with 16-bit points
    case 91: {
        const std::int64_t polygons = field(24);
        const std::int64_t points = field(28);
        const std::int64_t pointSize = type <= 8 ? 8 : 4;
        if (32 + 4 * polygons + pointSize * points > size) {
            return false;
        }
        std::int64_t counted = 0;
        for (std::int64_t i = 0; i < polygons; ++i) {
            counted += field(32 + 4 * i);
        }
        return counted <= points;
    }
    case 56: // POLYDRAW, POLYDRAW16: points, then one type byte each
    case 92:
        return 28 + (type == 56 ? 9 : 5) * field(24) <= size;
    case 83:   // EXTTEXTOUTA
    case 84: { // EXTTEXTOUTW: the characters and their advances lie in the record
        const std::int64_t chars = field(44);
        const std::int64_t charSize = type == 84 ? 2 : 1;
        const std::int64_t advances = (field(52) & 0x2000) != 0 ? 8 : 4;
        return 76 <= size && field(48) + chars * charSize <= size &&
               field(72) + chars * advances <= size;
    }
    case 49: // CREATEPALETTE: handle, version, entries
        return 16 + 4 * static_cast<std::int64_t>(b.u16(at + 14)) <= size;
    case 50: // SETPALETTEENTRIES: handle, first, entries
        return 20 + 4 * field(16) <= size;
    case 71:   // FILLRGN
    case 73:   // INVERTRGN
    case 74:   // PAINTRGN
    case 72: { // FRAMERGN
        const qint64 data = type == 71 ? 32 : type == 72 ? 40 : 28;
        return data + field(24) <= size && emfRegionWithinBounds(b, at + data, field(24));
    }
    case 75: // EXTSELECTCLIPRGN
        return 16 + field(8) <= size && emfRegionWithinBounds(b, at + 16, field(8));
    case 70: { // GDICOMMENT: its data, and EMF+ records in it
        const std::int64_t dataSize = field(8);
        if (12 + dataSize > size) {
            return false;
        }
        return dataSize < 4 || field(12) != kEmfPlusSignature ||
               emfPlusWithinBounds(b, at + 16, at + 12 + dataSize);
    }
    case 14: // EOF: the palette entries
        return field(8) == 0 || field(12) + 4 * field(8) <= size;
    default:
        return true;
    }
}

// The whole EMF of `declared` bytes: a sane header, a bounded canvas, then records that
// each fit, up to the end record.
bool emfWithinBounds(QByteArrayView bytes, std::int64_t declared) {
    const LeBytes b(bytes.first(declared));
    const std::int64_t headerSize = b.u32(4);
    if (headerSize % 4 != 0 || headerSize > declared) {
        return false;
    }
    // The bounds in device pixels, the frame in hundredths of a millimetre and the
    // device's size in pixels and in millimetres, which turn the frame into pixels.
    const double boundsWidth = static_cast<double>(b.s32(16)) - b.s32(8);
    const double boundsHeight = static_cast<double>(b.s32(20)) - b.s32(12);
    const double frameWidth = static_cast<double>(b.s32(32)) - b.s32(24);
    const double frameHeight = static_cast<double>(b.s32(36)) - b.s32(28);
    const double deviceMmX = b.u32(80);
    const double deviceMmY = b.u32(84);
    if (deviceMmX == 0 || deviceMmY == 0 || std::abs(boundsWidth) > kMaxCanvasSide ||
        std::abs(boundsHeight) > kMaxCanvasSide ||
        std::abs(frameWidth) / 100 * b.u32(72) / deviceMmX > kMaxCanvasSide ||
        std::abs(frameHeight) / 100 * b.u32(76) / deviceMmY > kMaxCanvasSide) {
        return false;
    }
    const std::int64_t records = b.u32(52);
    const std::int64_t descriptionChars = b.u32(60);
    const std::int64_t paletteEntries = b.u32(68);
    if (records < 2 || records > declared / 8 || b.u16(56) > kMaxObjects ||
        (descriptionChars != 0 && b.u32(64) + 2 * descriptionChars > declared) ||
        4 * paletteEntries > declared) {
        return false;
    }
    // A header with the pixel format extension: the format lies in the file.
    if (headerSize >= 100 && b.u32(88) != 0 && std::int64_t{b.u32(92)} + b.u32(88) > declared) {
        return false;
    }
    for (qint64 at = headerSize; b.has(at, 8);) {
        const std::int64_t size = b.u32(at + 4);
        if (size < 8 || size % 4 != 0 || !b.has(at, size) || !emfRecordWithinBounds(b, at, size)) {
            return false;
        }
        if (b.u32(at) == 14) { // EOF
            return true;
        }
        at += size;
    }
    return false; // no end record
}

// Releases a libwmf session and everything it allocated.
struct WmfSession {
    wmfAPI* api = nullptr;
    ~WmfSession() {
        if (api != nullptr) {
            wmf_api_destroy(api);
        }
    }
};

} // namespace

bool looksLikeWmf(QByteArrayView bytes) {
    const LeBytes b(bytes);
    if (bytes.size() >= kPlaceableSize + kWmfHeaderSize && b.u32(0) == kPlaceableKey) {
        return true;
    }
    // A plain metafile header: type 1 (memory) or 2 (disk), a header of 9 words,
    // version 0x0100 or 0x0300.
    return bytes.size() >= kWmfHeaderSize && (b.u16(0) == 1 || b.u16(0) == 2) && b.u16(2) == 9 &&
           (b.u16(4) == 0x0100 || b.u16(4) == 0x0300);
}

bool looksLikeEmf(QByteArrayView bytes) {
    const LeBytes b(bytes);
    return bytes.size() >= kEmfHeaderSize && b.u32(0) == 1 && b.u32(4) >= kEmfHeaderSize &&
           b.u32(40) == kEmfSignature;
}

std::optional<QByteArray> wmfToSvg(QByteArrayView bytes) {
    if (!looksLikeWmf(bytes) || !wmfWithinBounds(bytes)) {
        return std::nullopt;
    }
    // libwmf reads from a buffer of its own that it may not change; give it a copy.
    std::vector<unsigned char> input(bytes.begin(), bytes.end());

    WmfSession session;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&session.api, flags, &options) != wmf_E_None) {
        return std::nullopt;
    }
    if (wmf_mem_open(session.api, input.data(), static_cast<long>(input.size())) != wmf_E_None) {
        return std::nullopt;
    }
    wmfD_Rect bbox;
    if (wmf_scan(session.api, 0, &bbox) != wmf_E_None) {
        wmf_mem_close(session.api);
        return std::nullopt;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_display_size(session.api, &width, &height, 96, 96) != wmf_E_None || width == 0 ||
        height == 0 || width > kMaxCanvasSide || height > kMaxCanvasSide) {
        wmf_mem_close(session.api);
        return std::nullopt;
    }
    wmf_svg_t* svg = WMF_SVG_GetData(session.api);
    svg->out = wmf_stream_create(session.api, nullptr);
    if (svg->out == nullptr) {
        wmf_mem_close(session.api);
        return std::nullopt;
    }
    svg->Description = const_cast<char*>("VELM picture");
    svg->bbox = bbox;
    svg->width = width;
    svg->height = height;
    // Raster images inside the metafile are written into the SVG itself, never to files.
    svg->flags |= WMF_SVG_INLINE_IMAGES;

    const wmf_error_t played = wmf_play(session.api, 0, &bbox);
    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(session.api, svg->out, &text, &length);
    svg->out = nullptr;
    wmf_mem_close(session.api);
    if (played != wmf_E_None || text == nullptr || length == 0) {
        return std::nullopt;
    }
    return QByteArray(text, static_cast<qsizetype>(length));
}

std::optional<QByteArray> emfToSvg(QByteArrayView bytes) {
    if (!looksLikeEmf(bytes)) {
        return std::nullopt;
    }
    // The header says how long the metafile is; it must not claim more than there is.
    const std::int64_t declared = LeBytes(bytes).u32(48);
    if (declared < kEmfHeaderSize || declared > bytes.size() || !emfWithinBounds(bytes, declared)) {
        return std::nullopt;
    }
    std::vector<char> input(bytes.begin(), bytes.begin() + declared);
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char* out = nullptr;
    std::size_t length = 0;
    const int ok = emf2svg(input.data(), input.size(), &out, &length, &options);
    std::optional<QByteArray> svg;
    if (ok != 0 && out != nullptr && length > 0) {
        svg = QByteArray(out, static_cast<qsizetype>(length));
    }
    std::free(out);
    return svg;
}

} // namespace velm
