// libFuzzer target: the input is an image file of one of the accepted extensions, preceded by a few
// bytes that choose the extension and the analysis settings. The whole per-file analysis runs on it,
// as the batch command runs it: intake, detection and labelling, sweeps, size scale, statistics and
// both number texts. A refusal (tess::Error) is an expected outcome; anything else that goes wrong is
// reported by the sanitizers or by libFuzzer.
#include "analysis/AnalyseImage.h"
#include "analysis/Error.h"
#include "intake/ImageIntake.h"
#include "results/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// The first bytes of an input, in order.
enum Setting { Extension, Mode, ChannelAndFlags, Threshold, Passes, LowerPosition, UpperPosition, MeanText, Count };

const char *const Extensions[] = {"bmp", "jpg", "JPEG", "tif", "tiff", "png", "gif", "webp", "ico"};
const char *const MeanTexts[] = {"", "1", "2.5", "0,5", "1e-300", "abc", "-3", "16777216"};

QString scratchFile(const char *extension)
{
    // One scratch file per extension in memory-backed storage where there is one.
    static const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/tessarine-fuzz-%2.%3")
        .arg(folder)
        .arg(QCoreApplication::applicationPid())
        .arg(QLatin1String(extension));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt's image plugins are found through the application object.
    static QCoreApplication application(*argc, *argv);
    // As on a machine with 1 MB to spare: pictures of more than about 30 000 pixels are refused
    // before decoding, which keeps every execution small and fast.
    tess::setMemoryBudget(1024 * 1024);
    // The decoders' complaints about broken files would fill the log and slow every execution.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < Count)
        return 0;
    const char *extension = Extensions[data[Extension] % std::size(Extensions)];
    const QString path = scratchFile(extension);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data + Count), qint64(size - Count));
    }

    tess::AnalysisSettings settings;
    settings.mode = tess::DetectionMode(data[Mode] % 3);
    settings.channel = tess::Channel(data[ChannelAndFlags] % 3);
    settings.fixedSizes = (data[ChannelAndFlags] & 0x10) != 0;
    const QChar separator = (data[ChannelAndFlags] & 0x20) != 0 ? QLatin1Char(',') : QLatin1Char('.');
    settings.threshold = data[Threshold];
    settings.passItem = data[Passes] % 5;
    // The fixed mean as the window reads it from its mean-size box.
    settings.readFixedMean = [text = QString::fromLatin1(MeanTexts[data[MeanText] % std::size(MeanTexts)]), separator] {
        return double(tess::textToFloat(text, separator));
    };
    // Slider positions as the batch command sets them: a lower position and an upper end.
    tess::PlainSlider lower(255, data[LowerPosition] * 4);
    const int upperEnd = 255 + data[UpperPosition] * 4;
    tess::PlainSlider upper(upperEnd, upperEnd);

    tess::AnalysisState state;
    tess::WorkingBitmaps bitmaps;
    tess::ChannelStatistics statistics;
    try {
        tess::AnalyseImage(state, bitmaps, path, settings, lower, upper, {}, statistics);
    } catch (const tess::Error &) {
    } catch (const std::bad_alloc &) {
    }
    return 0;
}
