#pragma once

#include "intake/IntakeReaders.h"
#include "intake/MemoryLimits.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace tess {

// Decodes an image file with the decoder its extension names into the image being analysed (8-bit
// blue, green and red per pixel: palettes and grey levels become their colours, samples of more than
// 8 bits are scaled from their range, alpha is dropped, icons are drawn over black). Throws
// tess::Error with the user's message when the file is refused; a file whose data ends early is
// refused, so that every pixel comes from the file. A stack is read as the choice asks (StackChoice.h);
// a slice or frame the picture does not have is refused. The name of a registered group of channel
// files (ChannelFiles.h) gives its files put together.
DecodedPicture decodePicture(const QString &path, const StackChoice &choice = {});

// The extent of the stack a file holds (channels, slices, frames), the channels its own colours read as
// red, green and blue and the size of its pixels, read from its first page without decoding pixels;
// one channel, slice and frame for other pictures and for files that cannot be read.
PictureFacts stackFacts(const QString &path);

// The size the header of an image file gives, read without decoding its pixels and without a word
// from the decoders (PNG, TIFF) or with the words of Qt's readers; an invalid size when the file
// cannot be opened or its header tells none.
QSize pictureHeaderSize(const QString &path);

// The picture for the view of the picture as loaded: the image itself, or for a picture wider or
// taller than 2048 pixels every n-th pixel of every n-th row, so that the view never costs more
// than a few megabytes (it is shown scaled to its control).
QImage picturePreview(const RgbRaster &rgb);

// A new picture whose memory is advised for huge pages (base/HugePages.h), for the large ones made
// for every analysis.
QImage hugePageImage(int width, int height, QImage::Format format);

} // namespace tess
