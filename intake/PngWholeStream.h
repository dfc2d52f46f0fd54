#pragma once

#include "intake/IntakeReaders.h"

namespace tess {

// The common PNG (8-bit samples, grey, RGB, palette, with or without alpha, not interlaced) read in
// one piece: the chunks walked and their checksums verified here, the image data inflated at once by
// libdeflate, the rows unfiltered and converted into the image being analysed. Returns false, having
// changed nothing, for every other file and for any file it finds fault with, which libpng then reads
// and refuses with its own message; the pixels it gives are those libpng gives.
bool readPngWholeStream(const PictureFile &file, DecodedPicture &out);

// Reverses the filter of one row (filter 0 to 4 of the PNG format) in place, given the row above as
// unfiltered (zeros for the first row); bytesPerPixel 1 to 4. Returns false for an unknown filter.
bool unfilterPngRow(uint8_t filter, uint8_t *row, const uint8_t *above, size_t rowBytes, int bytesPerPixel);

} // namespace tess
