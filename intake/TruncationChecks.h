#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace tess {

// A BMP's header, read as the bitmap reader reads it (see readBitmapHeader in the source).
struct BitmapHeader {
    qsizetype offset = 0;     // where the file header says the pixel data starts
    qsizetype dataStart = 0;  // where the decoder starts reading it: after the colour table at the earliest
    qsizetype tableStart = 0; // the colour table: colours entries of entryBytes (blue, green, red, ...)
    qsizetype tableEnd = 0;   // the end of the headers, bit masks and colour table
    qsizetype entryBytes = 4;
    int64_t width = 0, height = 0;
    bool topDown = false; // a negative height: the first row stored is the top one
    uint32_t bits = 0, compression = 0;
    int64_t colours = 0; // entries of the colour table (pictures of up to 8 bits)
};
bool readBitmapHeader(QByteArrayView bytes, BitmapHeader &header);

// Whether the data of a BMP, JPEG, GIF, WebP or icon file stops before the picture it describes is
// complete, read from the file's own structure: a BMP's pixel rows or its run-length codes up to their
// end mark (from where its decoder starts reading them, which may be after the declared offset), a JPEG's scans up to the end-of-image marker, the blocks of a GIF's first picture, the
// length a WebP file declares, the pictures an icon file lists. A file whose header is itself broken
// is left to its decoder, which refuses it.
bool dataEndsEarly(QByteArrayView bytes, const QByteArray &decoder);

// Whether a run-length coded BMP leaves pixels undefined: codes that end a row early, jump ahead or
// end the bitmap before its last pixel (the decoder would leave those pixels as it found its
// memory), or runs that go past the end of their row and its padding to whole 32-bit words (the
// decoder cuts or spills them, so the pixels it gives are not those the codes describe). Runs into
// the padding are legal: encoders code the padded row.
enum class BitmapRunLengthFault { None, SkipsPixels, RunsPastRow };
BitmapRunLengthFault bitmapRunLengthFault(QByteArrayView bytes);

// A colour table of a BMP of up to 8 bits per pixel that the decoder would read into a picture with
// pixels the file does not give: more colours than the pixels' bits can index, or a table that
// runs past the declared start of the pixel data (the decoder then reads the pixel rows from after
// the table, and the last rows stay as it found its memory). An offset of 0 declares no start; the
// pixel data then follows the table.
struct BitmapTableFault {
    enum Kind { None, MoreColoursThanBits, TableRunsIntoPixels } kind = None;
    int64_t colours = 0;
    uint32_t bits = 0;
};
BitmapTableFault bitmapTableFault(QByteArrayView bytes);

// The largest value of the red, green and blue fields of a 16-bit BMP's pixels (31 each for the
// plain 5-5-5 layout, 31-63-31 for 5-6-5 bit masks); none for other bitmaps. The bitmap reader
// widens a field of b bits by shifting it to the top of the byte (31 becomes 248), which the intake
// undoes to widen them as grey levels are widened.
struct BitmapFields {
    uint32_t red = 0, green = 0, blue = 0;
};
std::optional<BitmapFields> bitmapSixteenBitFields(QByteArrayView bytes);

// Whether a GIF's reader would paint the background of its first frame from a colour table it has
// not read yet. The reader fills the picture around a first frame that does not cover it with the
// background (or transparent) colour, looked up in the frame's own colour table when it has one; but
// it makes the fill before it reads that table, so those pixels would take whatever its memory held.
bool gifBackgroundFromUnreadTable(QByteArrayView bytes);

// Whether the first directory of a TIFF file, or the values of its tags stored outside it, lie
// beyond the end of the file. libtiff passes over such tags (a palette, a description) and would
// read the picture without them.
bool tiffTagsEndEarly(QByteArrayView bytes);

} // namespace tess
