#include "attachments/ui/picture_decoder.h"

#include "attachments/gif_decoder.h"
#include "attachments/picture_cipher.h"
#include "attachments/ui/picture_metafile.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace velm {

namespace {

std::optional<QByteArray> metafileAsSvg(const QByteArray& bytes) {
    if (looksLikeWmf(bytes)) {
        return wmfToSvg(bytes);
    }
    if (looksLikeEmf(bytes)) {
        return emfToSvg(bytes);
    }
    return std::nullopt;
}

const QByteArray kGifFormat = QByteArrayLiteral("gif");
// Below 50, Qt's JPEG reader decodes with libjpeg's fast settings.
constexpr int kFastJpegQuality = 49;

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool looksLikeGif(const QByteArray& bytes) {
    return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

// The first picture of a GIF at its own size, by our own decoder (Qt's spends most of
// its time in its code loop); a null image when it holds no picture or its canvas is
// larger than Qt lets an image reader allocate.
QImage readGif(const QByteArray& bytes) {
    const std::optional<GifCanvas> canvas = gifCanvas(viewOf(bytes));
    if (!canvas) {
        return {};
    }
    QImage image;
    const auto format = canvas->transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (!QImageIOHandler::allocateImage(QSize(canvas->width, canvas->height), format, &image)) {
        return {};
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t);
    if (decodeGif(viewOf(bytes), *canvas, pixels, stride) == GifDecoding::Nothing) {
        return {};
    }
    return image;
}

// `image` stretched to `target` in one smooth step.
QImage scaledTo(QImage image, QSize target) {
    if (image.isNull() || image.size() == target) {
        return image;
    }
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Whether `reader` holds a JPEG large enough to be decoded at a fraction of its size
// on the way to `target`.
bool shrinkingJpeg(const QImageReader& reader, QSize original, QSize target) {
    return reader.format() == "jpeg" && original.width() >= 64 && original.height() >= 64 &&
           target.width() < original.width() && target.height() < original.height();
}

// Sets `reader`, a JPEG, to decode at the smallest of 1/8 .. 8/8 of `original` that
// still covers `target`, with libjpeg's fast integer transform and plain chroma
// upsampling (what Qt's reader does below a read quality of 50), and answers the size
// to ask of it. That size is the decoded one rounded down, so that the reader picks
// the same eighth and at most trims a pixel; the one smooth scale to `target` follows.
// The fast transform differs from the exact one by well under a level once scaled down.
QSize readFastAtEighths(QImageReader& reader, QSize original, QSize target) {
    const double factor = std::min(double(original.width()) / target.width(),
                                   double(original.height()) / target.height());
    const int eighths = std::clamp(static_cast<int>(std::ceil(8 / factor)), 1, 8);
    reader.setQuality(kFastJpegQuality);
    return QSize(original.width() * eighths / 8, original.height() * eighths / 8);
}

// The picture of `reader`, whose own size is `original`, read at `target`: the reader
// decodes straight to that size where its format allows, else the picture is scaled
// once after reading.
QImage readAt(QImageReader& reader, QSize original, QSize target) {
    if (target != original && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(shrinkingJpeg(reader, original, target)
                                 ? readFastAtEighths(reader, original, target)
                                 : target);
    }
    return scaledTo(reader.read(), target);
}

} // namespace

std::optional<DecodedPicture> DecodedPicture::decode(QByteArray bytes, const FirstSize& firstSize) {
    return decodeView(std::move(bytes), nullptr, firstSize);
}

std::optional<DecodedPicture> DecodedPicture::decodeFile(std::string file, std::string_view key,
                                                         const FirstSize& firstSize) {
    auto owner = std::make_shared<std::string>(std::move(file));
    const std::optional<std::size_t> start = openPictureInPlace(*owner, key);
    if (!start) {
        return std::nullopt;
    }
    QByteArray view = QByteArray::fromRawData(owner->data() + *start,
                                              static_cast<qsizetype>(owner->size() - *start));
    return decodeView(std::move(view), std::move(owner), firstSize);
}

std::optional<DecodedPicture> DecodedPicture::decodeView(QByteArray bytes,
                                                         std::shared_ptr<const std::string> owner,
                                                         const FirstSize& firstSize) {
    const auto first = [&firstSize](QSize original) {
        return firstSize ? firstSize(original) : original;
    };
    DecodedPicture picture;
    if (std::optional<QByteArray> svg = metafileAsSvg(bytes)) {
        auto renderer = std::make_shared<QSvgRenderer>(*svg);
        if (!renderer->isValid() || renderer->defaultSize().isEmpty()) {
            return std::nullopt;
        }
        picture.kind_ = Kind::Vector;
        picture.size_ = renderer->defaultSize();
        picture.svg_ = std::move(renderer);
        return picture;
    }

    if (looksLikeGif(bytes)) {
        QImage whole = readGif(bytes);
        if (whole.isNull()) {
            return std::nullopt;
        }
        picture.kind_ = Kind::Raster;
        picture.format_ = kGifFormat;
        picture.size_ = whole.size();
        picture.first_ = scaledTo(std::move(whole), first(picture.size_));
        picture.bytes_ = std::move(bytes);
        picture.owner_ = std::move(owner);
        return picture;
    }

    QByteArray view = bytes; // shares the bytes: the buffer only reads them
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return std::nullopt;
    }
    picture.format_ = reader.format();
    QSize original = reader.size();
    QImage image;
    if (original.isValid() && !original.isEmpty()) {
        image = readAt(reader, original, first(original));
    } else {
        // A reader that learns the size only by reading the picture.
        image = reader.read();
        original = image.size();
        image = scaledTo(std::move(image), first(original));
    }
    if (image.isNull()) {
        return std::nullopt;
    }
    picture.kind_ = Kind::Raster;
    picture.size_ = original;
    picture.first_ = std::move(image);
    picture.bytes_ = std::move(bytes);
    picture.owner_ = std::move(owner);
    return picture;
}

QImage DecodedPicture::render(QSize target) const {
    if (target.isEmpty()) {
        return {};
    }
    if (kind_ == Kind::Raster && target == first_.size()) {
        return first_;
    }
    return renderAnew(target);
}

QImage DecodedPicture::renderAnew(QSize target) const {
    switch (kind_) {
    case Kind::Raster: {
        if (format_ == kGifFormat) {
            return scaledTo(readGif(bytes_), target);
        }
        QByteArray view = bytes_;
        QBuffer buffer(&view);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format_);
        return readAt(reader, size_, target);
    }
    case Kind::Vector: {
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            return {};
        }
        image.fill(Qt::white);
        QPainter painter(&image);
        svg_->render(&painter, QRectF(0, 0, target.width(), target.height()));
        return image;
    }
    }
    return {};
}

} // namespace velm
