// From "next" to the fitted picture: read the file, decipher its head, decode, paint
// it at the size of the picture area and make the pixmap the screen shows; beside the
// floor, reading and deciphering alone. A 12-megapixel JPEG, a 2-megapixel BMP and a
// 2-megapixel GIF, each sealed as the viewer stores them.

#include "attachments/picture_cipher.h"
#include "attachments/ui/picture_decoder.h"
#include "kb/file_bytes.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

const std::string kKey = "0123456789ABCDEFG";
const QSize kPictureArea(558, 398); // the viewer's picture area at its design size

// A photograph-like test image: smooth gradients with some texture.
QImage testImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = ((x * 7919 + y * 104729) >> 3) & 15;
            line[x] = qRgb((x * 255 / width + noise) & 255, (y * 255 / height) & 255,
                           ((x + y) * 128 / (width + height) + noise) & 255);
        }
    }
    return image;
}

// A GIF of an 8-bit indexed image, written without compression: every pixel is its
// own 9-bit code, and a clear code comes before the table would need 10 bits.
std::string gifOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    std::string out = "GIF89a";
    auto put16 = [&out](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(image.width());
    put16(image.height());
    out += static_cast<char>(0xF7); // global colour table of 256 entries
    out += '\0';
    out += '\0';
    QList<QRgb> table = image.colorTable();
    table.resize(256);
    for (const QRgb c : table) {
        out += static_cast<char>(qRed(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qBlue(c));
    }
    out += ',';
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    out += '\0';
    out += static_cast<char>(8); // minimum code size

    std::string data;
    std::uint32_t bits = 0;
    int bitCount = 0;
    auto writeCode = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    writeCode(256);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (sinceClear == 250) {
                writeCode(256);
                sinceClear = 0;
            }
            writeCode(line[x]);
            ++sinceClear;
        }
    }
    writeCode(257);
    if (bitCount > 0) {
        data += static_cast<char>(bits & 0xFF);
    }
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out += static_cast<char>(n);
        out.append(data, at, n);
    }
    out += '\0';
    out += ';';
    return out;
}

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes.toStdString();
}

struct Pictures {
    QTemporaryDir dir;
    std::map<std::string, std::filesystem::path> files;

    Pictures() {
        auto add = [this](const std::string& name, const std::string& bytes) {
            const std::filesystem::path file =
                std::filesystem::path(dir.path().toStdString()) / name;
            std::ofstream(file, std::ios::binary) << velm::encryptpic(bytes, kKey)->bytes;
            files[name] = file;
        };
        add("jpeg-12mp", encoded(testImage(4000, 3000), "jpeg"));
        const QImage twoMegapixels = testImage(1632, 1224);
        add("bmp-2mp", encoded(twoMegapixels, "bmp"));
        add("gif-2mp", gifOf(twoMegapixels));
    }
};

Pictures& pictures() {
    static Pictures all;
    return all;
}

QSize fitted(QSize original) {
    double width = kPictureArea.width();
    double height = original.height() * width / original.width();
    if (height > kPictureArea.height()) {
        width = width * kPictureArea.height() / height;
        height = kPictureArea.height();
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

void readAndDecipher(benchmark::State& state, const std::string& name) {
    const std::filesystem::path file = pictures().files.at(name);
    for (auto _ : state) {
        const auto bytes = velm::readFileBytes(file);
        auto opened = velm::dycrypt(*bytes, kKey);
        benchmark::DoNotOptimize(opened->bytes.data());
    }
}

void nextToFittedPicture(benchmark::State& state, const std::string& name) {
    const std::filesystem::path file = pictures().files.at(name);
    for (auto _ : state) {
        auto bytes = velm::readFileBytes(file);
        const auto picture = velm::DecodedPicture::decodeFile(std::move(*bytes), kKey, fitted);
        const QPixmap shown = QPixmap::fromImage(picture->render(fitted(picture->originalSize())));
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

// The yardstick, the viewer's earlier way: the deciphered bytes copied twice, a BMP or
// GIF decoded whole and kept, then scaled smoothly; a JPEG probed, then decoded by a
// second reader at the fitted size.
QImage fittedByCopies(const std::string& file) {
    QByteArray bytes = QByteArray::fromStdString(velm::dycrypt(file, kKey)->bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "jpeg") {
        const QSize size = reader.size();
        buffer.close();
        QByteArray again = bytes;
        QBuffer second(&again);
        second.open(QIODevice::ReadOnly);
        QImageReader jpeg(&second, "jpeg");
        jpeg.setScaledSize(fitted(size));
        return jpeg.read();
    }
    const QImage whole = reader.read();
    return whole.scaled(fitted(whole.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void nextToFittedPictureByCopies(benchmark::State& state, const std::string& name) {
    const std::filesystem::path file = pictures().files.at(name);
    for (auto _ : state) {
        const auto bytes = velm::readFileBytes(file);
        const QPixmap shown = QPixmap::fromImage(fittedByCopies(*bytes));
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

// The viewer's way before its own GIF decoder and the fast JPEG settings, measured in
// the same run: the file's bytes read in place by Qt's readers, a JPEG decoded by Qt
// at the fitted size at its default quality, a BMP or GIF decoded whole and scaled.
QImage fittedByQtReaders(std::string& file) {
    const std::optional<std::size_t> start = velm::openPictureInPlace(file, kKey);
    QByteArray bytes =
        QByteArray::fromRawData(file.data() + *start, static_cast<qsizetype>(file.size() - *start));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize target = fitted(reader.size());
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(target);
    }
    return reader.read().scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void nextToFittedPictureByQtReaders(benchmark::State& state, const std::string& name) {
    const std::filesystem::path file = pictures().files.at(name);
    for (auto _ : state) {
        auto bytes = velm::readFileBytes(file);
        const QPixmap shown = QPixmap::fromImage(fittedByQtReaders(*bytes));
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

} // namespace

#define PICTURE_BENCHMARKS(label, name)                                                            \
    BENCHMARK_CAPTURE(readAndDecipher, label, std::string(name))->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(nextToFittedPicture, label, std::string(name))                               \
        ->MeasureProcessCPUTime()                                                                  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(nextToFittedPictureByQtReaders, label, std::string(name))                    \
        ->MeasureProcessCPUTime()                                                                  \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(nextToFittedPictureByCopies, label, std::string(name))                       \
        ->MeasureProcessCPUTime()                                                                  \
        ->Unit(benchmark::kMillisecond)

PICTURE_BENCHMARKS(jpeg_12mp, "jpeg-12mp");
PICTURE_BENCHMARKS(bmp_2mp, "bmp-2mp");
PICTURE_BENCHMARKS(gif_2mp, "gif-2mp");

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
