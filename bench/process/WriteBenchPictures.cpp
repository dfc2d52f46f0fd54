// Writes the synthetic cell picture of the engine benchmark as files for the whole-process
// comparison: write_bench_pictures SIDE OUTPUT... (the format follows each output's extension;
// TIFF uncompressed, PNG at the default compression).
#include "../analysis/SyntheticImages.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: write_bench_pictures SIDE OUTPUT...\n");
        return 2;
    }
    const uint32_t side = uint32_t(std::atoi(argv[1]));
    const tess::RgbRaster rgb = tess::bench::cellImage(side, side);
    const QImage image(rgb.pixels.data(), int(side), int(side), int(side * 3), QImage::Format_BGR888);
    const QImage rgbImage = image.convertToFormat(QImage::Format_RGB888);
    for (int i = 2; i < argc; ++i) {
        QImageWriter writer(QString::fromLocal8Bit(argv[i]));
        if (!writer.write(rgbImage)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
