#pragma once

#include <QByteArrayView>

namespace tess {

// Whether the compressed pixels of a GIF's first picture stop before the picture is complete, or
// hold codes that cannot be decoded, while the blocks around them are intact: the GIF reader would
// leave the rest of the picture black. Decoded with giflib, one row at a time; a file whose blocks
// giflib cannot find is left to the GIF reader, which refuses it.
bool gifPixelsEndEarly(QByteArrayView bytes);

// Whether the JPEG decoder, reading the whole file, finds the coded data stopping early (the
// "premature end of data" warnings): a file cut short, with or without its end marker put back,
// whose decoder would put grey rows in place of the missing ones. Decoded with libjpeg at an eighth of
// the size, which reads every coded bit but hardly transforms; a file libjpeg refuses outright is
// left to the JPEG reader, which refuses it too.
bool jpegDataEndsEarly(QByteArrayView bytes);

} // namespace tess
