#include "PictureFiles.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <stdexcept>

namespace tess::test {

void writeTiff(const QString &path, uint32_t width, uint32_t height, uint16_t bits, uint16_t samplesPerPixel,
               Alpha alpha, const std::vector<uint16_t> &samples, const std::function<void(tiff *)> &moreTags)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        throw std::runtime_error("cannot write the test TIFF");
    const uint16_t colour = alpha == Alpha::None ? samplesPerPixel : uint16_t(samplesPerPixel - 1);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4u);
    if (alpha != Alpha::None) {
        const uint16_t kind = alpha == Alpha::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (moreTags)
        moreTags(t);
    const size_t perRow = size_t(width) * samplesPerPixel;
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    for (uint32_t r = 0; r < height; ++r) {
        for (size_t k = 0; k < perRow; ++k) {
            const uint16_t v = samples[r * perRow + k];
            if (bits == 16)
                reinterpret_cast<uint16_t *>(row.data())[k] = v;
            else
                row[k] = uint8_t(v);
        }
        TIFFWriteScanline(t, row.data(), r, 0);
    }
    TIFFClose(t);
}

namespace {

void appendUint32(std::vector<uint8_t> &bytes, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        bytes.push_back(uint8_t(v >> (8 * k))); // the file's byte order: libtiff writes little-endian here
}

// ImageJ's IJMetadata: a header of (type, entries) pairs, then the entries; the counts tag gives the
// bytes of the header and of every entry.
void setImageJMetadata(TIFF *t, const StackFile &stack)
{
    static const TIFFFieldInfo fields[] = {
        {50838, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_LONG, FIELD_CUSTOM, 1, 1,
         const_cast<char *>("IJMetadataByteCounts")},
        {50839, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_BYTE, FIELD_CUSTOM, 1, 1, const_cast<char *>("IJMetadata")},
    };
    TIFFMergeFieldInfo(t, fields, 2);
    std::vector<uint8_t> header, entries;
    std::vector<uint32_t> counts;
    appendUint32(header, 0x494a494a);
    if (!stack.channelMaxima.empty()) {
        appendUint32(header, 0x72616e67);
        appendUint32(header, 1);
        for (const double maximum : stack.channelMaxima)
            for (const double v : {0.0, maximum}) {
                uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                for (int k = 0; k < 8; ++k)
                    entries.push_back(uint8_t(bits >> (8 * k)));
            }
        counts.push_back(uint32_t(stack.channelMaxima.size() * 16));
    }
    if (!stack.channelColours.empty()) {
        appendUint32(header, 0x6c757473);
        appendUint32(header, uint32_t(stack.channelColours.size()));
        for (const auto &colour : stack.channelColours) {
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 256; ++i)
                    entries.push_back(uint8_t(i * colour[size_t(k)] / 255));
            counts.push_back(768);
        }
    }
    counts.insert(counts.begin(), uint32_t(header.size()));
    header.insert(header.end(), entries.begin(), entries.end());
    TIFFSetField(t, 50838, uint32_t(counts.size()), counts.data());
    TIFFSetField(t, 50839, uint32_t(header.size()), header.data());
}

} // namespace

void writeStack(const QString &path, const StackFile &stack)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        throw std::runtime_error("cannot write the test stack");
    for (size_t page = 0; page < stack.pages.size(); ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, stack.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, stack.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, stack.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, stack.height);
        if (page == 0) {
            if (!stack.description.empty())
                TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, stack.description.c_str());
            if (!stack.channelMaxima.empty() || !stack.channelColours.empty())
                setImageJMetadata(t, stack);
            if (stack.firstPageTags)
                stack.firstPageTags(t);
        }
        const std::vector<uint16_t> &samples = stack.pages[page];
        std::vector<uint8_t> bytes(samples.size() * (stack.bits / 8));
        for (size_t i = 0; i < samples.size(); ++i) {
            if (stack.bits == 16)
                std::memcpy(bytes.data() + 2 * i, &samples[i], 2);
            else
                bytes[i] = uint8_t(samples[i]);
        }
        if (TIFFWriteEncodedStrip(t, 0, bytes.data(), tmsize_t(bytes.size())) < 0 || !TIFFWriteDirectory(t))
            throw std::runtime_error("cannot write the test stack");
    }
    TIFFClose(t);
}

void writePng(const QString &path, uint32_t width, uint32_t height, int colourType, int bits,
              const std::vector<uint16_t> &samples, int significantBits)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, bits, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (significantBits) {
        png_color_8 sbit{};
        sbit.red = sbit.green = sbit.blue = sbit.gray = sbit.alpha = png_byte(significantBits);
        png_set_sBIT(png, info, &sbit);
    }
    png_write_info(png, info);
    const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4;
    const size_t perRow = size_t(width) * size_t(channels);
    std::vector<uint8_t> row(perRow * size_t(bits / 8));
    for (uint32_t r = 0; r < height; ++r) {
        for (size_t k = 0; k < perRow; ++k) {
            const uint16_t v = samples[r * perRow + k];
            if (bits == 16) {
                row[2 * k] = uint8_t(v >> 8);
                row[2 * k + 1] = uint8_t(v);
            } else {
                row[k] = uint8_t(v);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::vector<uint8_t> qtDecodedBgr(const QString &path)
{
    QImageReader reader(path);
    const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> bgr;
    for (int r = 0; r < picture.height(); ++r) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(r));
        for (int c = 0; c < picture.width(); ++c)
            bgr.insert(bgr.end(), {uint8_t(qBlue(line[c])), uint8_t(qGreen(line[c])), uint8_t(qRed(line[c]))});
    }
    return bgr;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the test file");
    file.write(bytes);
}

std::vector<uint16_t> cellsPage(uint32_t side, const std::vector<std::pair<uint32_t, uint32_t>> &cells)
{
    std::vector<uint16_t> samples(size_t(side) * side, 100);
    for (const auto &[top, left] : cells)
        for (uint32_t r = top; r < top + 5; ++r)
            for (uint32_t c = left; c < left + 5; ++c)
                samples[size_t(r) * side + c] = 3000;
    return samples;
}

} // namespace tess::test
