#include "attachments/ui/picture_decoder.h"

#include "attachments/picture_cipher.h"
#include "attachments/ui/picture_metafile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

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

// `image` stretched to `target` in one smooth step.
QImage scaledTo(QImage image, QSize target) {
    if (image.isNull() || image.size() == target) {
        return image;
    }
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture of `reader`, whose own size is `original`, read at `target`: the reader
// decodes straight to that size where its format allows, else the picture is scaled
// once after reading.
QImage readAt(QImageReader& reader, QSize original, QSize target) {
    if (target != original && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(target);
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
