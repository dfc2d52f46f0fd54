#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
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

QByteArray fileBytes(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace tess::test
