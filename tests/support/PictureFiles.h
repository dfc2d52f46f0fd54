#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct tiff;

namespace tess::test {

enum class Alpha { None, Associated, Unassociated };

// A TIFF of samples (row by row, samplesPerPixel per pixel; colour samples then alpha) written by
// libtiff: grey for 1 or 2 samples per pixel, RGB for 3 or 4. moreTags sets further tags.
void writeTiff(const QString &path, uint32_t width, uint32_t height, uint16_t bits, uint16_t samplesPerPixel,
               Alpha alpha, const std::vector<uint16_t> &samples, const std::function<void(tiff *)> &moreTags = {});

// A PNG of samples written by libpng (colour type 0 grey, 2 RGB, 4 grey + alpha, 6 RGBA), with an
// sBIT chunk of significantBits when it is not 0.
void writePng(const QString &path, uint32_t width, uint32_t height, int colourType, int bits,
              const std::vector<uint16_t> &samples, int significantBits = 0);

// The blue, green and red bytes of a picture as Qt's reader decodes it and converts it to 32-bit
// colour with alpha dropped: the intake's results before it read PNG and TIFF itself.
std::vector<uint8_t> qtDecodedBgr(const QString &path);

// A stack of grey pages of 8 or 16 bits as ImageJ and OME-TIFF writers lay them out, written by
// libtiff: the first page carries the description (an ImageJ description or OME-XML) and, where
// given, ImageJ's display range of every channel and the colour every channel's table ends in (its
// IJMetadata tag), and any further tags.
struct StackFile {
    uint32_t width = 0, height = 0;
    uint16_t bits = 16;
    std::vector<std::vector<uint16_t>> pages;
    std::string description;
    std::vector<double> channelMaxima;                  // per channel; min 0
    std::vector<std::array<uint8_t, 3>> channelColours; // per channel, red green blue
    std::function<void(tiff *)> firstPageTags = {};
};
void writeStack(const QString &path, const StackFile &stack);
// A square page of a stack, side x side samples of background 100 with 5 x 5 cells of 3000 at the
// given top-left corners (row, column).
std::vector<uint16_t> cellsPage(uint32_t side, const std::vector<std::pair<uint32_t, uint32_t>> &cells);

QByteArray fileBytes(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace tess::test
