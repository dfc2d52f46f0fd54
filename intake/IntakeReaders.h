#pragma once

#include "intake/RgbRaster.h"
#include "intake/StackChoice.h"

#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace tess {

// What a reader hands to the intake: the image being analysed, the warning when it is not the whole
// file or its samples lie far below their range, and what the file tells of it beyond its pixels.
struct DecodedPicture {
    RgbRaster rgb;
    QString warning;
    PictureFacts facts;
};

// The file's bytes and name, as the readers see them.
struct PictureFile {
    QString path;
    QByteArrayView bytes;
    bool mapped = false; // the bytes are the file mapped into memory, not a copy
};

// Throws the refusal of a picture whose pixels, with the decoder's own buffers (bufferBytes), would
// not fit in the memory there is.
void refuseTooLarge(const QString &path, qint64 width, qint64 height, uint64_t bufferBytes = 0);

// Throws the refusal of a file whose data stops before the picture it describes is complete.
[[noreturn]] void refuseDataEndsEarly(const QString &path);

// PNG: the common kinds inflated whole (PngWholeStream.h), every other file and every damaged one
// through libpng, rows straight into the raster (readPngRows).
void readPng(const PictureFile &file, DecodedPicture &out);
void readPngRows(const PictureFile &file, DecodedPicture &out);

// TIFF through libtiff, rows straight into the raster. Returns false, having changed nothing, for a
// kind of TIFF it leaves to the general reader (colour spaces other than grey, RGB and palette,
// floating-point samples, tiles stored by plane); refuses those of them whose rows Qt's reader
// would copy only in part. A stack (ImageJ, OME-TIFF, or pages chosen by slice) is read as the choice
// asks; its facts say what was read.
bool readTiff(const PictureFile &file, const StackChoice &choice, DecodedPicture &out);

// What tiffStackFacts tells of a TIFF: its stack's extent and mapping and its pixel size, without
// decoding pixels (ImageIntake.h, stackFacts).
PictureFacts tiffStackFacts(const PictureFile &file);

// A run-length coded BMP of 8 or 4 bits a pixel whose codes were checked (bitmapRunLengthFault,
// dataEndsEarly), decoded from its codes; returns false, having changed nothing, for other bitmaps.
bool readRunLengthBitmap(const PictureFile &file, DecodedPicture &out);

// Every other accepted format through Qt's readers; icons are drawn over black. Refuses files whose
// data ends before the picture they describe (checked before decoding, so that no pixel is ever
// left to what the decoder did not write).
void readWithQt(const PictureFile &file, const QByteArray &decoder, const QString &extension, bool drawOverBlack,
                DecodedPicture &out);

// The size a picture's header gives, read without decoding its pixels and without a word from the
// decoders; an invalid size when the header tells none.
QSize pngHeaderSize(QByteArrayView bytes);
QSize tiffHeaderSize(QByteArrayView bytes);
QSize qtHeaderSize(QByteArrayView bytes, const QByteArray &decoder);

} // namespace tess
