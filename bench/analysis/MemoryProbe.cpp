// Peak memory of analysing one image file with the engine, beyond the decoded picture:
// writes a synthetic cell picture as PNG, then analyses it as the batch command does.
#include "SyntheticImages.h"

#include "analysis/AnalyseImage.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The process's peak resident size (VmHWM) in kB; resetPeak() starts it again from the current size.
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kilobytes = 0;
    std::string unit;
    for (std::string line; std::getline(status, line);)
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kilobytes) == 1)
            return kilobytes;
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const uint32_t side = argc > 1 ? uint32_t(std::atoi(argv[1])) : 4096;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.png"));
    {
        const tess::RgbRaster rgb = tess::bench::cellImage(side, side);
        QImage image(rgb.pixels.data(), int(side), int(side), int(side * 3), QImage::Format_BGR888);
        image.convertToFormat(QImage::Format_RGB32).save(path, nullptr, 10);
    }
    const QString file = path;
    resetPeak();
    const long before = peakKilobytes();
    tess::AnalysisState state;
    tess::WorkingBitmaps bitmaps;
    tess::PlainSlider lower(255, 0), upper(255, 255);
    tess::ChannelStatistics out;
    tess::AnalyseImage(state, bitmaps, file, {}, lower, upper, {}, out);
    const long after = peakKilobytes();
    const double pixels = double(side) * side;
    const double picture = double(bitmaps.Picture.sizeInBytes());
    const double beyond = (double(after - before) * 1024.0 - picture) / pixels;
    std::printf("%ux%u: peak grew by %.1f MB; decoded picture %.1f MB; beyond it %.2f bytes per pixel; "
                "%u labels, %u cells\n",
                side, side, double(after - before) / 1024.0, picture / 1048576.0, beyond, state.LabelCount,
                state.RedCellCount);
    return 0;
}
