#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// Whether the data of a BMP, JPEG, GIF, WebP or icon file stops before the picture it describes is
// complete, read from the file's own structure: a BMP's pixel rows or its run-length codes up to their
// end mark, a JPEG's scans up to the end-of-image marker, the blocks of a GIF's first picture, the
// length a WebP file declares, the pictures an icon file lists. A file whose header is itself broken
// is left to its decoder, which refuses it.
bool dataEndsEarly(QByteArrayView bytes, const QByteArray &decoder);

// Whether a run-length coded BMP leaves pixels undefined: codes that end a row early, jump ahead or
// end the bitmap before its last pixel. The decoder would leave those pixels as it found its memory.
bool bitmapSkipsPixels(QByteArrayView bytes);

// Whether the first directory of a TIFF file, or the values of its tags stored outside it, lie
// beyond the end of the file. libtiff passes over such tags (a palette, a description) and would
// read the picture without them.
bool tiffTagsEndEarly(QByteArrayView bytes);

} // namespace tess
