// Our GIF decoder against Qt's, pixel for pixel, over GIFs written here by a small LZW
// encoder (plain, interlaced, local palette, transparency, clear codes mid-stream,
// codes grown to 12 bits with a deferred clear, truncated); and the fast JPEG path of
// the picture decoder against Qt's exact one at the fitted size.

#include "qtest_group.h"

#include "attachments/gif_decoder.h"
#include "attachments/ui/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace velm;

namespace {

// Describes one generated GIF: the logical screen, where the image sits on it, the palette width
// and how the encoder behaves. The defaults give a 120x90 image that fills the screen, with a
// 256-colour global table.
struct GifSpec {
    int screenWidth = 120;
    int screenHeight = 90;
    int left = 0;
    int top = 0;
    int width = 120;
    int height = 90;
    int colourBits = 8; // the table holds 2^colourBits colours, the codes start one wider
    bool interlaced = false;
    bool localTable = false;
    // -1 writes no graphic control extension. Any other value is written as the transparent index.
    int transparent = -1;
    // Written as the screen's background index. It only shows where the image leaves part of the
    // screen uncovered.
    int background = 3;
    int clearEvery = 0;      // a clear code after this many codes as well
    bool deferClear = false; // no clear when the table fills: 12-bit codes, no new strings
    // gifOf cuts the finished file to size times keep. For example, 0.6 of a 1000-byte file keeps
    // 600 bytes, which may end inside the image data.
    double keep = 1.0;       // the share of the file kept
};

// Photograph-like indices: runs the encoder can find again, and some noise.
std::vector<std::uint8_t> indicesOf(const GifSpec& spec) {
    // Row-major, with width*height entries. Pixel (x, y) is at y*width+x.
    std::vector<std::uint8_t> indices;
    const int colours = 1 << spec.colourBits;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            const int noise = ((x * 7919 + y * 104729) >> 4) & 3;
            // The index steps every 3 columns and every 5 rows, plus noise of 0..3. For example,
            // x=6, y=10 gives (2+14+noise) mod the colour count.
            indices.push_back(static_cast<std::uint8_t>(((x / 3) + (y / 5) * 7 + noise) % colours));
        }
    }
    return indices;
}

// Variable-width GIF LZW, with codes packed least significant bit first. A string is keyed by its
// prefix code shifted left 8, or-ed with the next index. Codes stay below 4096, so the key fits.
std::string lzw(const std::vector<std::uint8_t>& indices, const GifSpec& spec) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // With 8 colour bits, clear is 256, the end code is 257, the first free code is 258, and codes
    // start at 9 bits.
    const int clear = 1 << spec.colourBits;
    int size = spec.colourBits + 1;
    int next = clear + 2;
    std::map<std::uint32_t, int> strings;
    // ORs the code in above the bits still pending, at the current width, then flushes every whole
    // byte. Fewer than 8 bits stay pending.
    auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    auto reset = [&] {
        // The clear is written at the current width, before size drops back, because a reader
        // takes it at the width in effect.
        put(clear);
        size = spec.colourBits + 1;
        next = clear + 2;
        strings.clear();
    };
    reset();
    // indices must not be empty. The first index is the starting prefix.
    int prefix = indices[0];
    int emitted = 0;
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | indices[i];
        // Grows the current string greedily while the table already knows it.
        if (const auto found = strings.find(key); found != strings.end()) {
            prefix = found->second;
            continue;
        }
        // Emits the longest known string, then tries to add it extended by one index.
        put(prefix);
        ++emitted;
        if (next < 4096) {
            strings[key] = next++;
            // Widens once next passes 2^size. At 9 bits, that happens when code 512 has just been
            // assigned and next becomes 513. The width never exceeds 12.
            if (next > (1 << size) && size < 12) {
                ++size;
            }
        } else if (!spec.deferClear) {
            reset();
        }
        // Extra clears by count of emitted codes. With 97, they follow the 97th code, the 194th
        // code, and so on.
        if (spec.clearEvery > 0 && emitted % spec.clearEvery == 0) {
            reset();
        }
        prefix = indices[i];
    }
    // The pending string, then the end code. A partial last byte is flushed with zero high bits.
    put(prefix);
    put(clear + 1);
    if (count > 0) {
        out += static_cast<char>(bits & 0xFF);
    }
    return out;
}

// Little-endian, low byte first.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Builds 2^bits RGB triples from the index and a seed. A local table uses seed 101, so its colours
// differ from the global table's.
void putTable(std::string& out, int bits, int seed) {
    for (int i = 0; i < (1 << bits); ++i) {
        out += static_cast<char>((i * 37 + seed) & 0xFF);
        out += static_cast<char>((i * 91 + seed * 3) & 0xFF);
        out += static_cast<char>((i * 13 + seed * 7) & 0xFF);
    }
}

// Writes the header and screen descriptor, an always-present global table, an optional
// transparency extension, the image descriptor, an optional local table, the code size, the LZW
// data in sub-blocks, and the trailer.
QByteArray gifOf(const GifSpec& spec) {
    std::string out = "GIF89a";
    put16(out, spec.screenWidth);
    put16(out, spec.screenHeight);
    // Sets the global-table flag, with a size field of colourBits-1 giving 2^colourBits entries.
    out += static_cast<char>(0x80 | (spec.colourBits - 1));
    out += static_cast<char>(spec.background);
    out += '\0';
    putTable(out, spec.colourBits, 0);
    if (spec.transparent >= 0) {
        out += "\x21\xF9\x04\x01";
        out += std::string(2, '\0');
        out += static_cast<char>(spec.transparent);
        out += '\0';
    }
    out += ',';
    put16(out, spec.left);
    put16(out, spec.top);
    put16(out, spec.width);
    put16(out, spec.height);
    // The local-table flag and size sit in the same packed byte as the interlace flag 0x40.
    out += static_cast<char>((spec.localTable ? 0x80 | (spec.colourBits - 1) : 0) |
                             (spec.interlaced ? 0x40 : 0));
    if (spec.localTable) {
        putTable(out, spec.colourBits, 101);
    }
    // The minimum code size byte. A reader starts codes one bit wider than this.
    out += static_cast<char>(spec.colourBits < 2 ? 2 : spec.colourBits);

    std::vector<std::uint8_t> rows = indicesOf(spec);
    if (spec.interlaced) {
        std::vector<std::uint8_t> ordered;
        // Interlaced rows are stored in four passes: rows 0, 8, 16…; then 4, 12…; then 2, 6…; then
        // 1, 3…. For 90 rows, the first pass holds 12 rows.
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = start; y < spec.height; y += step) {
                const auto row = rows.begin() + static_cast<std::ptrdiff_t>(y) * spec.width;
                ordered.insert(ordered.end(), row, row + spec.width);
            }
        }
        rows = std::move(ordered);
    }
    const std::string data = lzw(rows, spec);
    // Sub-blocks of at most 255 bytes, each led by its length. For example, 600 bytes become
    // blocks of 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out += static_cast<char>(n);
        out.append(data, at, n);
    }
    // A zero-length block ends the image data, then ';' ends the file.
    out += '\0';
    out += ';';
    out.resize(static_cast<std::size_t>(static_cast<double>(out.size()) * spec.keep));
    return QByteArray::fromStdString(out);
}

QImage byQt(const QByteArray& bytes) {
    // QBuffer needs a non-const array, so a copy is read. The "gif" format forces Qt's GIF reader.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

QImage byOurs(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // gifCanvas reads the size and transparency first. The image format follows them, to match
    // what Qt returns.
    const std::optional<GifCanvas> canvas = gifCanvas(view);
    if (!canvas) {
        return {};
    }
    QImage image(canvas->width, canvas->height,
                 canvas->transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Decodes straight into the image's pixels, with the stride given in 32-bit pixels. A result
    // of Nothing counts as no picture.
    if (decodeGif(view, *canvas, reinterpret_cast<std::uint32_t*>(image.bits()),
                  static_cast<std::size_t>(image.bytesPerLine()) / 4) == GifDecoding::Nothing) {
        return {};
    }
    return image;
}

// Walks a's size. Callers compare sizes first.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

// Smooth gradients plus noise of 0..15, so the JPEG compares on photo-like content.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = ((x * 7919 + y * 104729) >> 3) & 15;
            image.setPixel(x, y,
                           qRgb((x * 255 / width + noise) & 255, (y * 255 / height) & 255,
                                ((x + y) * 128 / (width + height) + noise) & 255));
        }
    }
    return image;
}

} // namespace

// Lets GifSpec be carried in a QTest data column.
Q_DECLARE_METATYPE(GifSpec)

class PictureDecodersTest : public QObject {
    Q_OBJECT
  private slots:
    void gifDrawsAsQtDoes_data();
    void gifDrawsAsQtDoes();
    void gifWithoutPictureDataIsNoPicture();
    void gifPictureFitsAsBefore();
    void fastJpegFitsCloseToExact();
    void damagedJpegOnTheFastPath();
};

void PictureDecodersTest::gifDrawsAsQtDoes_data() {
    QTest::addColumn<GifSpec>("spec");
    GifSpec plain;
    QTest::newRow("plain") << plain;
    GifSpec interlaced;
    interlaced.interlaced = true;
    QTest::newRow("interlaced") << interlaced;
    GifSpec local;
    local.localTable = true;
    QTest::newRow("local palette") << local;
    GifSpec transparent;
    transparent.transparent = 5;
    transparent.left = 10;
    transparent.top = 7;
    transparent.width = 100;
    transparent.height = 70;
    // A 100x70 image at (10,7) on the 120x90 screen leaves a border the decoders must fill.
    QTest::newRow("transparent index, picture inside the canvas") << transparent;
    GifSpec background = transparent;
    background.transparent = -1;
    QTest::newRow("background around the picture") << background;
    GifSpec clears;
    clears.clearEvery = 97;
    QTest::newRow("clear codes mid-stream") << clears;
    GifSpec deferred;
    deferred.width = 400;
    deferred.height = 300;
    deferred.screenWidth = 400;
    deferred.screenHeight = 300;
    deferred.deferClear = true;
    // 120000 indices, enough to fill the 4096-code table and keep writing 12-bit codes.
    QTest::newRow("12-bit codes, deferred clear") << deferred;
    GifSpec small;
    small.colourBits = 2;
    // Clear is 4 and the end code is 5, so the first codes are 3 bits wide.
    QTest::newRow("four colours, codes from 3 bits") << small;
    GifSpec truncated = plain;
    truncated.keep = 0.6;
    QTest::newRow("truncated") << truncated;
    GifSpec truncatedInterlaced = interlaced;
    truncatedInterlaced.keep = 0.5;
    QTest::newRow("truncated interlaced: rows below copied") << truncatedInterlaced;
    GifSpec truncatedTransparent = transparent;
    truncatedTransparent.interlaced = true;
    truncatedTransparent.keep = 0.5;
    QTest::newRow("truncated interlaced, transparent") << truncatedTransparent;
    GifSpec overhanging = plain;
    overhanging.left = 100;
    overhanging.top = 80;
    // An image at (100,80) of 120x90 reaches well past the 120x90 screen.
    QTest::newRow("picture hanging over the canvas") << overhanging;
}

void PictureDecodersTest::gifDrawsAsQtDoes() {
    QFETCH(GifSpec, spec);
    const QByteArray gif = gifOf(spec);
    // Qt must decode every row. Ours must then match its size, format and every pixel.
    const QImage theirs = byQt(gif);
    const QImage ours = byOurs(gif);
    QVERIFY(!theirs.isNull());
    QCOMPARE(ours.size(), theirs.size());
    QCOMPARE(ours.format(), theirs.format());
    QCOMPARE(differingPixels(ours, theirs), 0);
}

void PictureDecodersTest::gifWithoutPictureDataIsNoPicture() {
    GifSpec spec;
    QByteArray gif = gifOf(spec);
    // With no transparency extension, this sums to 792.
    const qsizetype head = 6 + 7 + 3 * 256 + 10 + 1; // up to the minimum code size
    // Cuts fall inside the screen descriptor's start, within it, inside the global table, and
    // right after the code size byte. All of them must give no picture, for Qt, for us and for
    // DecodedPicture.
    for (const qsizetype keep : {qsizetype{3}, qsizetype{12}, qsizetype{400}, head}) {
        const QByteArray cut = gif.left(keep);
        QVERIFY(byQt(cut).isNull());
        QVERIFY(byOurs(cut).isNull());
        QVERIFY(!DecodedPicture::decode(cut));
    }
    // head+2 adds the first block's length byte and one byte of codes.
    QVERIFY(!byOurs(gif.left(head + 2)).isNull()); // one byte of codes shows a picture
}

void PictureDecodersTest::gifPictureFitsAsBefore() {
    GifSpec spec;
    spec.transparent = 9;
    spec.interlaced = true;
    const QByteArray gif = gifOf(spec);
    const QSize fitted(53, 40);
    // The callback ignores the natural size and always asks for 53x40.
    const auto picture = DecodedPicture::decode(gif, [&](QSize) { return fitted; });
    QVERIFY(picture);
    QCOMPARE(picture->originalSize(), QSize(120, 90));
    const QImage expected =
        byQt(gif).scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Rendering at the fitted size, and at another size, must equal Qt's full decode scaled
    // smoothly, ignoring aspect ratio.
    QCOMPARE(picture->render(fitted), expected);
    QCOMPARE(picture->render(QSize(30, 20)),
             byQt(gif).scaled(QSize(30, 20), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void PictureDecodersTest::fastJpegFitsCloseToExact() {
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // A 1600x1200 photo at quality 85. Each fitted size is compared with Qt decoding directly to
    // that size.
    QVERIFY(photo(1600, 1200).save(&out, "jpeg", 85));
    for (const QSize fitted : {QSize(530, 398), QSize(300, 225), QSize(1100, 825)}) {
        QBuffer in(&jpeg);
        in.open(QIODevice::ReadOnly);
        QImageReader exact(&in, "jpeg");
        exact.setScaledSize(fitted);
        const QImage expected = exact.read().convertToFormat(QImage::Format_RGB32);
        const auto picture = DecodedPicture::decode(jpeg, [&](QSize) { return fitted; });
        QVERIFY(picture);
        const QImage shown = picture->render(fitted).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), fitted);
        qint64 total = 0;
        for (int y = 0; y < fitted.height(); ++y) {
            for (int x = 0; x < fitted.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        }
        // The mean absolute difference per channel on a 0..255 scale. For 530x398, the total is
        // divided by 3*210940, and it must stay under 2.
        const double mean = double(total) / (3.0 * fitted.width() * fitted.height());
        QVERIFY2(mean < 2.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    }
}

void PictureDecodersTest::damagedJpegOnTheFastPath() {
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QVERIFY(photo(800, 600).save(&out, "jpeg", 85));
    const QSize fitted(265, 199);
    // Cuts at 1%, 5%, 30% and 90% of the file. Each may give no picture, but any picture must
    // render at the fitted size.
    for (const double keep : {0.01, 0.05, 0.3, 0.9}) {
        const QByteArray cut = jpeg.left(static_cast<qsizetype>(jpeg.size() * keep));
        const auto picture = DecodedPicture::decode(cut, [&](QSize) { return fitted; });
        if (picture) { // libjpeg shows what it read of a cut file
            QCOMPARE(picture->render(fitted).size(), fitted);
        }
    }
    QByteArray scrambled = jpeg;
    // Every 97th byte from offset 600 is flipped with 0x5A.
    for (qsizetype i = 600; i < scrambled.size(); i += 97) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    const auto picture = DecodedPicture::decode(scrambled, [&](QSize) { return fitted; });
    if (picture) {
        QCOMPARE(picture->render(fitted).size(), fitted);
    }
    // The first 200 bytes alone must give no picture.
    QVERIFY(!DecodedPicture::decode(jpeg.left(200), [&](QSize) { return fitted; }));
}

VELM_QTEST_MAIN(PictureDecodersTest)
#include "picture_decoders_test.moc"
