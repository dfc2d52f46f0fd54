#include "BatchCommand.h"

#include "BatchRecord.h"
#include "OrderedBatch.h"
#include "results/CellProvenance.h"
#include "analysis/Error.h"
#include "analysis/LoadWorkingImage.h"
#include "analysis/NumberText.h"

#include <QFileInfo>

#include <cmath>

namespace tess::cli {
namespace {

const char *const ChannelNames[] = {"red", "green", "blue"};
const char *const ModeNames[] = {"diff", "single", "sum"};

// The same record the window keeps for a table value, in the command's own words.
ProvenanceFields provenanceOf(const QString &file, const AnalysisState &state, const AnalysisSettings &settings,
                              const ChannelStatistics &statistics, const SizeSlider &lower, const SizeSlider &upper)
{
    const CellProvenance p = describeAnalysis(state, settings, statistics, lower.position(), upper.position());
    ProvenanceFields f;
    f.path = QFileInfo(file).absoluteFilePath();
    f.mode = QString::fromLatin1(ModeNames[int(p.mode)]);
    f.threshold = p.threshold;
    f.passes = p.passes;
    f.minPosition = p.lowerPosition;
    f.maxPosition = p.upperPosition;
    f.fixedMean = p.fixedMean;
    f.objectsBelow = p.objectsBelow;
    f.objectsAbove = p.objectsAbove;
    f.clumpPixels = p.clumpPixels;
    return f;
}

BatchRecord recordOf(const QString &file, AnalysisState &state, const BatchOptions &options, int channelIndex,
                     const ChannelStatistics &statistics)
{
    const ChannelRefs channel = state.channel(Channel(channelIndex));
    BatchRecord r;
    r.file = file;
    r.width = state.ImageWidth;
    r.height = state.ImageHeight;
    r.channel = QString::fromLatin1(ChannelNames[channelIndex]);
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
    // The sliders as a freshly started window has them, with the lower one moved to its position and
    // the upper one pulled back when asked; both carry over from file to file.
    const SizeSliders start{PlainSlider(std::max(255, options.minPosition), options.minPosition),
                            options.maxPosition ? PlainSlider(*options.maxPosition + 1, *options.maxPosition)
                                                : PlainSlider(255, 255)};
    // The command never re-applies a size range, so it keeps no copy of the unfiltered labels.
    AnalysisSettings settings = options.analysis;
    settings.keepUnfilteredLabels = false;
    if (!options.json)
        out << csvHeader(options.sizes, options.provenance);

    const AnalyseFile analyse = [&](const QString &file, const SizeSliders &before, BatchWorker &worker) {
        FileOutcome outcome{{}, {}, before, {}};
        // The picture as decoded, kept while further channels of the file are still to come.
        RgbRaster decoded;
        for (size_t i = 0; i < options.channels.size(); ++i) {
            AnalysisSettings channelSettings = settings;
            channelSettings.channel = options.channels[i];
            const bool more = i + 1 < options.channels.size();
            ChannelStatistics statistics;
            try {
                worker.state.CurrentFileName = file;
                if (i == 0 && !more) {
                    AnalyseImage(worker.state, worker.bitmaps, file, channelSettings, outcome.after.lower,
                                 outcome.after.upper, {}, statistics);
                } else {
                    if (i == 0) {
                        LoadWorkingImage(worker.state, worker.bitmaps, file);
                        decoded = worker.bitmaps.RgbBitmap;
                    } else {
                        ReloadWorkingImage(worker.state, worker.bitmaps, more ? decoded : std::move(decoded));
                    }
                    AnalyseLoadedImage(worker.state, worker.bitmaps, channelSettings, outcome.after.lower,
                                       outcome.after.upper, {}, statistics);
                }
            } catch (const Error &e) {
                // A file that cannot be read is one error for all its channels; none of its records is printed.
                outcome.record.clear();
                outcome.error = "tessarine-cli: " + file.toStdString() + ": " + e.message().toStdString() + "\n";
                return outcome;
            } catch (const std::bad_alloc &) {
                outcome.record.clear();
                outcome.error = "tessarine-cli: " + file.toStdString() + ": not enough memory to analyse this image\n";
                outcome.outOfMemory = true;
                return outcome;
            }
            BatchRecord record = recordOf(file, worker.state, options, channelSettings.channel, statistics);
            if (options.provenance)
                record.provenance = provenanceOf(file, worker.state, channelSettings, statistics, outcome.after.lower,
                                                 outcome.after.upper);
            outcome.record += options.json ? jsonLine(record) : csvLine(record);
        }
        if (!worker.bitmaps.PictureWarning.isEmpty())
            outcome.warning = "tessarine-cli: warning: " + worker.bitmaps.PictureWarning.toStdString() + "\n";
        return outcome;
    };

    ProgressLine progress(err, showProgress);
    const int jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    const BatchProgress told{[&](qsizetype k) { progress.show(k, options.images.size(), options.images[k]); },
                             [&] { progress.clear(); }};
    return runInOrder(options.images, start, jobs, analyse, out, err, told);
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
