#pragma once
// Windows metafiles (WMF, EMF) turned into SVG in memory, so that one SVG renderer
// paints them at any size.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velm {

// Whether the bytes start like a WMF (placeable or not) or an EMF.
bool looksLikeWmf(QByteArrayView bytes);
bool looksLikeEmf(QByteArrayView bytes);

// The SVG document of a metafile; nothing when it cannot be read. A metafile whose
// header or records claim more than a picture can sensibly hold (a record longer than
// the file, a count its record cannot carry, a bitmap or a canvas of absurd size, more
// objects than any drawing needs) is refused before the metafile library sees a byte,
// so that a few damaged bytes never make it allocate without bound.
std::optional<QByteArray> wmfToSvg(QByteArrayView bytes);
std::optional<QByteArray> emfToSvg(QByteArrayView bytes);

} // namespace velm
