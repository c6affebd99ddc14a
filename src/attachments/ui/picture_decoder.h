#pragma once
// A picture decoded from memory: BMP/DIB, GIF, JPEG, ICO and CUR through Qt's image
// readers (the format taken from the content), WMF and EMF as SVG. It reports its own
// size and paints itself stretched to any size.
//
// A raster picture keeps its encoded bytes, never a full-size copy of its pixels, and
// reads them again for each size asked for: straight at that size where the format can
// (a JPEG decodes at 1/2, 1/4 or 1/8 of its size for the cost of the smaller picture),
// else at its own size and then scaled once. The image of the first size asked for is
// kept, so showing a picture fitted to the window decodes it once.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSvgRenderer;

namespace velm {

class DecodedPicture {
  public:
    // The size a picture is first shown at, given its own size.
    using FirstSize = std::function<QSize(QSize original)>;

    // Nothing when the bytes are no picture these readers know or its pixels cannot be
    // read. The pixels are read at `firstSize` of the picture's size (its own size when
    // no function is given).
    static std::optional<DecodedPicture> decode(QByteArray bytes, const FirstSize& firstSize = {});
    // The same for a file of the pictures directory as it is on disk: a sealed file is
    // deciphered in place, and the picture reads the file's own bytes. Nothing for an
    // empty key as well.
    static std::optional<DecodedPicture> decodeFile(std::string file, std::string_view key,
                                                    const FirstSize& firstSize = {});

    QSize originalSize() const { return size_; }
    // The picture stretched to `target`; a null image when it cannot be painted.
    QImage render(QSize target) const;

  private:
    enum class Kind { Raster, Vector };
    DecodedPicture() = default;
    static std::optional<DecodedPicture> decodeView(QByteArray bytes,
                                                    std::shared_ptr<const std::string> owner,
                                                    const FirstSize& firstSize);
    QImage renderAnew(QSize target) const;

    Kind kind_ = Kind::Raster;
    QSize size_;
    std::shared_ptr<const std::string> owner_; // the file's bytes when bytes_ is a view of them
    QByteArray bytes_;                         // rasters: the encoded picture
    QByteArray format_;                        // rasters: the reader that knows it
    QImage first_;                             // the picture at the first size asked for
    std::shared_ptr<QSvgRenderer> svg_;        // metafiles
};

} // namespace velm
