#include "BatchCommand.h"

#include "BatchRecord.h"
#include "analysis/Error.h"
#include "analysis/NumberText.h"

#include <QFileInfo>

#include <cmath>

namespace tess::cli {
namespace {

const char *const ChannelNames[] = {"red", "green", "blue"};

BatchRecord recordOf(const QString &file, AnalysisState &state, const BatchOptions &options,
                     const ChannelStatistics &statistics)
{
    const ChannelRefs channel = state.channel(Channel(options.analysis.channel));
    BatchRecord r;
    r.file = file;
    r.width = state.ImageWidth;
    r.height = state.ImageHeight;
    r.channel = QString::fromLatin1(ChannelNames[options.analysis.channel]);
    r.detected = uint64_t(channel.PixelTotal);
    r.labelCount = state.LabelCount;
    r.minCellSize = state.MinCellSize;
    r.maxCellSize = state.MaxCellSize;
    if (!options.fixedMean)
        r.cells = channel.CellCount;
    r.meanCellSize = channel.MeanCellSize;
    // A quotient beyond the range of a double (a tiny fixed mean) has no JSON number: it stays null,
    // while effective_text still tells its value.
    const double effective = double(static_cast<long double>(channel.PixelTotal) / channel.MeanCellSize);
    if (channel.MeanCellSize != 0 && std::isfinite(effective))
        r.effectiveCells = effective;
    r.meanText = generalText(channel.MeanCellSize, QLatin1Char('.'));
    r.effectiveText = statistics.effectiveText.value_or(QString());
    r.tableText = statistics.tableText.value_or(QString());
    if (options.sizes)
        r.acceptedSizes = channel.CellSizes;
    return r;
}

class ProgressLine {
public:
    ProgressLine(std::ostream &err, bool enabled) : err(err), enabled(enabled) {}
    ~ProgressLine() { clear(); }
    void show(qsizetype k, qsizetype n, const QString &file)
    {
        if (!enabled || n < 2)
            return;
        clear();
        const std::string text = "[" + std::to_string(k + 1) + "/" + std::to_string(n) + "] " +
                                 QFileInfo(file).fileName().toStdString();
        err << text << std::flush;
        shown = text.size();
    }
    void clear()
    {
        if (shown == 0)
            return;
        err << '\r' << std::string(shown, ' ') << '\r' << std::flush;
        shown = 0;
    }

private:
    std::ostream &err;
    bool enabled;
    size_t shown = 0;
};

} // namespace

int runBatch(const BatchOptions &options, std::ostream &out, std::ostream &err, bool showProgress)
{
    AnalysisState state;
    WorkingBitmaps bitmaps;
    // The sliders as a freshly started window has them, with the lower one moved to its position and
    // the upper one pulled back when asked; both carry over from file to file.
    PlainSlider lower(std::max(255, options.minPosition), options.minPosition);
    PlainSlider upper = options.maxPosition ? PlainSlider(*options.maxPosition + 1, *options.maxPosition)
                                            : PlainSlider(255, 255);
    if (!options.json)
        out << csvHeader(options.sizes);

    ProgressLine progress(err, showProgress);
    int status = 0;
    for (qsizetype k = 0; k < options.images.size(); ++k) {
        const QString &file = options.images[k];
        progress.show(k, options.images.size(), file);
        ChannelStatistics statistics;
        try {
            state.CurrentFileName = file;
            AnalyseImage(state, bitmaps, file, options.analysis, lower, upper, {}, statistics);
        } catch (const Error &e) {
            progress.clear();
            err << "tessarine-cli: " << file.toStdString() << ": " << e.message().toStdString() << "\n" << std::flush;
            status = 1;
            continue;
        } catch (const std::bad_alloc &) {
            progress.clear();
            err << "tessarine-cli: " << file.toStdString() << ": not enough memory to analyse this image\n" << std::flush;
            status = 1;
            continue;
        }
        progress.clear();
        if (!bitmaps.PictureWarning.isEmpty())
            err << "tessarine-cli: warning: " << bitmaps.PictureWarning.toStdString() << "\n" << std::flush;
        const BatchRecord record = recordOf(file, state, options, statistics);
        out << (options.json ? jsonLine(record) : csvLine(record)) << std::flush;
    }
    return status;
}

int runCommandLine(const QStringList &arguments, std::ostream &out, std::ostream &err, bool showProgress)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.options) {
        if (parsed.exitStatus != 0) {
            err << "tessarine-cli: " << parsed.error.toStdString() << "\n\n" << usageText().toStdString();
            return parsed.exitStatus;
        }
        out << parsed.output.toStdString();
        return 0;
    }
    return runBatch(*parsed.options, out, err, showProgress);
}

} // namespace tess::cli
