// The metafile readers refuse a WMF or EMF whose header or records claim more than a
// picture can hold, quickly and without asking the metafile libraries for the memory the
// damaged numbers describe; a sound metafile still turns into SVG.

#include "attachments/picture_fixtures.h"
#include "attachments/ui/picture_decoder.h"
#include "attachments/ui/picture_metafile.h"
#include "qtest_group.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Every allocation of this program goes through here while a refusal is measured, so
// that the test sees the largest block a metafile library asks for. glibc's own
// allocator does the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<bool> measuring{false};
std::atomic<std::size_t> largestBlock{0};

void note(std::size_t size) {
    if (!measuring.load(std::memory_order_relaxed)) {
        return;
    }
    std::size_t seen = largestBlock.load(std::memory_order_relaxed);
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size)) {
    }
}
} // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
    note(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    note(size);
    return __libc_realloc(block, size);
}
void free(void* block) noexcept {
    __libc_free(block);
}
}

namespace {

using velm::test::put16;
using velm::test::put32;

using Patch = std::function<void(std::string&)>;

void set16(std::string& bytes, std::size_t at, std::uint16_t v) {
    std::string le;
    put16(le, v);
    bytes.replace(at, 2, le);
}

void set32(std::string& bytes, std::size_t at, std::uint32_t v) {
    std::string le;
    put32(le, v);
    bytes.replace(at, 4, le);
}

// The rectangle WMF with one record inserted before the records it starts with. The
// largest-record field grows with it, as a writer would set it.
std::string wmfWith(const std::string& record) {
    std::string wmf = velm::test::redRectangleWmf();
    wmf.insert(40, record);
    const std::uint32_t words = static_cast<std::uint32_t>(record.size() / 2);
    set32(wmf, 22 + 12, std::max<std::uint32_t>(8, words));
    set32(wmf, 22 + 6, static_cast<std::uint32_t>((wmf.size() - 22) / 2));
    return wmf;
}

// The rectangle EMF with one record inserted after the header, its sizes and record
// count kept right.
std::string emfWith(const std::string& record) {
    std::string emf = velm::test::redRectangleEmf();
    emf.insert(88, record);
    set32(emf, 48, static_cast<std::uint32_t>(emf.size()));
    set32(emf, 52, 7);
    return emf;
}

// A bitmap header of the given sides, 24 bits a pixel, uncompressed, and `pixelBytes`
// bytes of pixels after it.
std::string bitmap(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) {
        put32(out, 0); // compression, image size, resolution, colours
    }
    return out + std::string(pixelBytes, '\0');
}

// A WMF STRETCHDIB record (its eleven words of placement, then the bitmap).
std::string wmfStretchDib(const std::string& dib) {
    std::string out;
    put32(out, static_cast<std::uint32_t>(3 + 11 + dib.size() / 2));
    put16(out, 0x0F43);
    for (int i = 0; i < 11; ++i) {
        put16(out, 1);
    }
    return out + dib;
}

// An EMF STRETCHDIBITS record carrying `dib` (its header of 40 bytes, then pixels).
std::string emfStretchDibits(const std::string& dib) {
    std::string out;
    put32(out, 81);
    put32(out, static_cast<std::uint32_t>(80 + dib.size()));
    for (int i = 0; i < 10; ++i) {
        put32(out, 0); // bounds, destination, source
    }
    put32(out, 80);                                          // bitmap header at
    put32(out, 40);                                          // its size
    put32(out, 120);                                         // pixels at
    put32(out, static_cast<std::uint32_t>(dib.size() - 40)); // their size
    for (int i = 0; i < 4; ++i) {
        put32(out, 0); // usage, operation, destination size
    }
    return out + dib;
}

std::string polygon(std::uint32_t type, std::uint32_t claimedPoints, int points) {
    std::string out;
    put32(out, type);
    put32(out, static_cast<std::uint32_t>(28 + 8 * points));
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    put32(out, claimedPoints);
    return out + std::string(8 * static_cast<std::size_t>(points), '\0');
}

std::string patched(std::string bytes, const Patch& patch) {
    patch(bytes);
    return bytes;
}

// Runs the reader for the kind of metafile and measures the time it takes and the
// largest block it allocates.
struct Refusal {
    bool read;
    qint64 milliseconds;
    std::size_t largestBlock;
};

Refusal readMetafile(const QByteArray& bytes) {
    QElapsedTimer timer;
    timer.start();
    largestBlock = 0;
    measuring = true;
    const bool read = velm::looksLikeWmf(bytes) ? velm::wmfToSvg(bytes).has_value()
                                                : velm::emfToSvg(bytes).has_value();
    measuring = false;
    return {read, timer.elapsed(), largestBlock.load()};
}

constexpr std::size_t kSixteenMegabytes = 16u << 20;

} // namespace

class PictureMetafileTest : public QObject {
    Q_OBJECT

  private slots:
    void soundMetafilesStillRead_data();
    void soundMetafilesStillRead();
    void oversizeMetafileRefusedQuickly_data();
    void oversizeMetafileRefusedQuickly();
    void refusedMetafileIsNoPicture();
};

void PictureMetafileTest::soundMetafilesStillRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    const auto add = [](const char* name, const std::string& bytes) {
        QTest::newRow(name) << QByteArray::fromStdString(bytes);
    };
    add("placeable WMF", velm::test::redRectangleWmf());
    add("plain WMF", velm::test::redRectangleWmf().substr(22));
    add("EMF", velm::test::redRectangleEmf());
    // Sound records of the kinds whose counts are checked.
    add("WMF with a small bitmap", wmfWith(wmfStretchDib(bitmap(2, 2, 16))));
    add("EMF with a small bitmap", emfWith(emfStretchDibits(bitmap(2, 2, 16))));
    add("EMF with a polygon", emfWith(polygon(3, 3, 3)));
}

void PictureMetafileTest::soundMetafilesStillRead() {
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> svg =
        velm::looksLikeWmf(bytes) ? velm::wmfToSvg(bytes) : velm::emfToSvg(bytes);
    QVERIFY(svg.has_value());
    QVERIFY(svg->contains("<svg"));
}

void PictureMetafileTest::oversizeMetafileRefusedQuickly_data() {
    QTest::addColumn<QByteArray>("bytes");
    const std::string wmf = velm::test::redRectangleWmf();
    const std::string emf = velm::test::redRectangleEmf();
    const auto add = [](const char* name, const std::string& bytes) {
        QTest::newRow(name) << QByteArray::fromStdString(bytes);
    };
    // WMF: 22 bytes of placeable header, then the metafile header (largest record at 12,
    // objects at 10), then the records.
    add("WMF of 126 bytes whose largest record is 3.5 GB",
        patched(wmf, [](std::string& b) { set32(b, 22 + 12, 0x70000000); }));
    add("WMF record longer than the largest",
        patched(wmf, [](std::string& b) { set32(b, 22 + 12, 4); }));
    add("WMF record longer than the file",
        patched(wmf, [](std::string& b) { set32(b, 40, 0x00100000); }));
    add("WMF of 60000 objects", patched(wmf, [](std::string& b) { set16(b, 22 + 10, 60000); }));
    add("WMF without its end record", wmf.substr(0, wmf.size() - 6));
    add("WMF box of 32767 inches", patched(wmf, [](std::string& b) {
            set16(b, 10, 32767);
            set16(b, 14, 1);
        }));
    add("WMF polygon of 30000 points in 3 words", wmfWith([] {
            std::string r;
            velm::test::wmfRecord(r, 0x0324, {30000});
            return r;
        }()));
    add("WMF polypolygon of 2 x 65535 points", wmfWith([] {
            std::string r;
            velm::test::wmfRecord(r, 0x0538, {2, 65535, 65535});
            return r;
        }()));
    add("WMF bitmap of 60000 x 60000 pixels", wmfWith(wmfStretchDib(bitmap(60000, 60000, 16))));
    add("WMF bitmap whose pixels are missing", wmfWith(wmfStretchDib(bitmap(512, 512, 16))));
    // EMF: bounds at 8, frame at 24, records at 52, handles at 56.
    add("EMF of 60000 handles", patched(emf, [](std::string& b) { set16(b, 56, 60000); }));
    add("EMF of a billion records", patched(emf, [](std::string& b) { set32(b, 52, 0x40000000); }));
    add("EMF bounds a billion pixels wide",
        patched(emf, [](std::string& b) { set32(b, 16, 0x40000000); }));
    add("EMF frame a kilometre wide",
        patched(emf, [](std::string& b) { set32(b, 32, 100000000); }));
    add("EMF header longer than the file",
        patched(emf, [](std::string& b) { set32(b, 4, 0x1000); }));
    add("EMF without its end record", patched(emf.substr(0, emf.size() - 20), [](std::string& b) {
            set32(b, 48, static_cast<std::uint32_t>(b.size()));
        }));
    add("EMF polygon of a billion points in 3", emfWith(polygon(3, 0x40000000, 3)));
    add("EMF bitmap of 60000 x 60000 pixels", emfWith(emfStretchDibits(bitmap(60000, 60000, 16))));
    add("EMF bitmap whose pixels are missing", emfWith(emfStretchDibits(bitmap(512, 512, 16))));
}

void PictureMetafileTest::oversizeMetafileRefusedQuickly() {
    QFETCH(QByteArray, bytes);
    const Refusal refusal = readMetafile(bytes);
    QVERIFY(!refusal.read);
    QVERIFY2(refusal.largestBlock < kSixteenMegabytes,
             qPrintable(QString("asked for %1 bytes at once").arg(refusal.largestBlock)));
    QVERIFY2(refusal.milliseconds < 1000,
             qPrintable(QString("took %1 ms").arg(refusal.milliseconds)));
}

// What the picture screens see of a refused metafile: no picture, as for any damaged one.
void PictureMetafileTest::refusedMetafileIsNoPicture() {
    std::string wmf = velm::test::redRectangleWmf();
    QVERIFY(velm::DecodedPicture::decode(QByteArray::fromStdString(wmf)).has_value());
    set32(wmf, 22 + 12, 0x70000000);
    QVERIFY(!velm::DecodedPicture::decode(QByteArray::fromStdString(wmf)).has_value());
}

VELM_QTEST_GUILESS_MAIN(PictureMetafileTest)
#include "picture_metafile_test.moc"
