#include "BatchCommand.h"

#include "BatchRecord.h"
#include "OrderedBatch.h"
#include "OutputCheck.h"
#include "analysis/Error.h"
#include "analysis/LoadWorkingImage.h"
#include "analysis/ObjectTable.h"
#include "analysis/ObjectsOutsideRange.h"
#include "analysis/OutlinePicture.h"
#include "analysis/SuggestCellRange.h"
#include "results/CalibratedSizes.h"
#include "results/CellProvenance.h"
#include "results/NameTable.h"
#include "results/NumberText.h"
#include "results/StatisticsTexts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace tess::cli {
namespace {

// The same record the window keeps for a table value, in the command's own words.
ProvenanceFields provenanceOf(const QString &file, const AnalysisState &state, const BatchOptions &options,
                              const AnalysisSettings &settings, const ChannelStatistics &statistics,
                              const SizeSlider &lower, const SizeSlider &upper)
{
    const CellProvenance p =
        describeAnalysis(state, settings, statistics, QLatin1Char('.'), lower.position(), upper.position());
    ProvenanceFields f;
    f.path = shownText(QFileInfo(file).absoluteFilePath());
    f.mode = QString::fromLatin1(namesOf(p.mode).option);
    f.threshold = p.threshold;
    f.passes = p.passes;
    f.minPosition = p.lowerPosition;
    f.maxPosition = p.upperPosition;
    f.fixedMean = p.fixedMean;
    f.objectsBelow = p.objectsBelow;
    f.objectsAbove = p.objectsAbove;
    f.clumpPixels = p.clumpPixels;
    if (options.autoThreshold || options.autoRange) {
        f.thresholdSource = p.thresholdSource;
        f.rangeSource = QString::fromLatin1("given");
    }
    return f;
}

// The table of objects: its header, and one row per object of an image.
const char ObjectsHeader[] = "file,label,size,left,top,right,bottom,centroid_x,centroid_y,class,in_range\n";

// The reason of the last failed system call.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of data to the descriptor; the reason when it cannot.
QString writeAll(int descriptor, const QByteArray &data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written = ::write(descriptor, data.constData() + done, size_t(data.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        done += written;
    }
    return {};
}

// Writes a picture's outlines as PNG. The picture is encoded in memory, written to a new file beside
// its final name and renamed to it only once it is whole, so that a full disk or another failure
// never leaves a cut-short or empty picture under the final name. The files are opened by the bytes
// of their names, which keep those of the picture's name. Returns the reason when it cannot be written.
QString writeOutlinePicture(const QString &target, const QImage &outlines)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(outlines))
            return writer.errorString();
    }
    const QByteArray name = fileNameBytes(target);
    // A hidden name in the same folder, so that the rename stays on one file system.
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray hiddenStart = name.left(slash + 1) + '.' + name.mid(slash + 1) + '.';
    QByteArray partial;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0; ++attempt) {
        partial = hiddenStart + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        descriptor = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && (errno != EEXIST || attempt == 100))
            return systemError(errno);
    }
    QString failure = writeAll(descriptor, png);
    if (::close(descriptor) != 0 && failure.isEmpty())
        failure = systemError(errno);
    if (failure.isEmpty() && ::rename(partial.constData(), name.constData()) != 0)
        failure = systemError(errno);
    if (!failure.isEmpty())
        ::unlink(partial.constData());
    return failure;
}

std::string objectRows(const QString &file, const AnalysisState &state, const LabelRaster &unfiltered)
{
    std::string rows;
    const std::string name = csvField(file);
    char centroid[64];
    for (const ObjectRow &o : objectTable(state, unfiltered)) {
        std::snprintf(centroid, sizeof centroid, "%.2f,%.2f", o.centroidColumn, o.centroidRow);
        rows += name + "," + std::to_string(o.label) + "," + std::to_string(o.pixels) + "," + std::to_string(o.left) +
                "," + std::to_string(o.top) + "," + std::to_string(o.right) + "," + std::to_string(o.bottom) + "," +
                centroid + "," + objectClassName(o.objectClass) + "," +
                (o.objectClass == ObjectClass::Accepted ? "1" : "0") + "\n";
    }
    return rows;
}

BatchRecord recordOf(const QString &file, AnalysisState &state, const BatchOptions &options, Channel channel,
                     const ChannelStatistics &statistics, const PictureFacts &facts)
{
    const StatisticsTexts texts = statisticsTexts(statistics, QLatin1Char('.'));
    BatchRecord r;
    r.file = shownText(file);
    r.width = state.ImageWidth;
    r.height = state.ImageHeight;
    r.channel = QString::fromLatin1(namesOf(channel).word);
    r.detected = uint64_t(statistics.pixelTotal);
    r.labelCount = state.LabelCount;
    r.minCellSize = state.MinCellSize;
    r.maxCellSize = state.MaxCellSize;
    if (statistics.counted)
        r.cells = statistics.cellCount;
    r.meanCellSize = statistics.meanCellSize.value_or(0);
    // A quotient beyond the range of a double (a tiny fixed mean) has no JSON number: it stays null,
    // while effective_text still tells its value.
    if (statistics.effectiveCells && std::isfinite(double(*statistics.effectiveCells)))
        r.effectiveCells = double(*statistics.effectiveCells);
    r.meanText = generalText(r.meanCellSize, QLatin1Char('.'));
    r.effectiveText = texts.effectiveText.value_or(QString());
    r.tableText = texts.tableText.value_or(QString());
    if (options.sizes)
        r.acceptedSizes = state.channel(channel).CellSizes;
    if (statistics.interval && statistics.counted) {
        r.effectiveLow = statistics.interval->low;
        r.effectiveHigh = statistics.interval->high;
    }
    if (const auto &model = state.SizeFit.model) {
        r.singleCellMean = model->meanCellSize();
        r.singleCellMeanError = model->meanCellSizeError();
        r.clumpPixelShare = model->clumpPixelShare;
    }
    r.slice = facts.slice;
    r.frame = facts.frame;
    r.channelMap = facts.channelMap;
    // A given pixel size stands for the one the file declares.
    const std::optional<double> width = options.pixelSizeUm ? options.pixelSizeUm : facts.pixelWidthUm;
    const std::optional<double> height = options.pixelSizeUm ? options.pixelSizeUm : facts.pixelHeightUm;
    if (width && height) {
        const CalibratedSizes sizes =
            calibratedSizes(r.meanCellSize, r.effectiveCells, r.width, r.height, *width, *height);
        r.pixelSizeUm = *width;
        r.meanCellSizeUm2 = sizes.meanCellSizeUm2;
        r.densityPerMm2 = sizes.densityPerMm2;
    }
    return r;
}

class ProgressLine {
public:
    ProgressLine(std::ostream &stream, bool on) : err(stream), enabled(on) {}
    ~ProgressLine() { clear(); }
    void show(qsizetype k, qsizetype n, const QString &file)
    {
        if (!enabled || n < 2)
            return;
        clear();
        const std::string text = "[" + std::to_string(k + 1) + "/" + std::to_string(n) + "] " +
                                 shownText(QFileInfo(file).fileName()).toStdString();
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

QString writePictureFile(const QString &target, const QImage &picture)
{
    return writeOutlinePicture(target, picture);
}

int runBatch(const BatchOptions &options, std::ostream &out, std::ostream &err, bool showProgress)
{
    if (options.structure)
        return runStructureBatch(options, out, err);
    // The sliders as a freshly started window has them, with the lower one moved to its position and
    // the upper one pulled back when asked; both carry over from file to file.
    const SizeSliders start{PlainSlider(std::max(255, options.minPosition), options.minPosition),
                            options.maxPosition ? PlainSlider(*options.maxPosition + 1, *options.maxPosition)
                                                : PlainSlider(255, 255)};
    // The command never re-applies a size range; it keeps the unfiltered labels only for the
    // outline pictures and the table of objects, which show the objects the range left out too.
    AnalysisSettings settings = options.analysis;
    const bool perObject = !options.outlines.isEmpty() || !options.objects.isEmpty();
    settings.keepUnfilteredLabels = perObject;
    const bool withSources = options.autoRange || options.autoThreshold;
    const bool provenance = options.provenance || withSources;
    if (!options.json)
        out << csvHeader(options.sizes, provenance, withSources, options.pairChannels);
    QHash<QString, QString> channelFiles; // of each group, by its name
    for (const PictureSource &group : options.channelGroups) {
        registerChannelGroup(group);
        channelFiles.insert(group.name, group.channelFilesText());
    }
    requireWritten(out, "the records to standard output");
    std::ofstream objectsFile;
    if (!options.objects.isEmpty()) {
        objectsFile.open(QFile::encodeName(options.objects).toStdString(), std::ios::binary | std::ios::trunc);
        objectsFile << ObjectsHeader << std::flush;
        requireWritten(objectsFile, "the table of objects to " + options.objects.toStdString());
    }

    const AnalyseFile analyse = [&](const QString &file, const SizeSliders &before, BatchWorker &worker) {
        FileOutcome outcome{{}, {}, before, {}};
        const std::string shown = shownText(file).toStdString(); // the name as messages show it
        std::string clumpWarnings;                               // the channels' warnings, told after the picture's own
        // The picture's own, each told once; of a stack read slice by slice, the first dark-picture
        // warning of each channel (the others differ only in the brightest sample).
        QStringList pictureWarnings, toldOf;
        const bool severalChannels = options.channels.size() > 1;
        RgbRaster picture; // the picture as loaded, for its outlines; the analysis thresholds its own copy
        // With --each-slice every slice of every frame is analysed as a picture of its own, one after
        // the other; how many there are, the first of them tells.
        StackChoice choice = options.stack;
        if (options.eachSlice)
            choice.planes = StackChoice::Planes::Slice;
        int slices = 1, frames = 1;
        for (int plane = 0; plane < slices * frames; ++plane) {
            if (options.eachSlice) {
                choice.slice = plane % slices + 1;
                choice.frame = plane / slices + 1;
            }
            // The picture as decoded, kept while further channels of the file are still to come.
            RgbRaster decoded;
            for (size_t i = 0; i < options.channels.size(); ++i) {
                AnalysisSettings channelSettings = settings;
                const Channel channel = options.channels[i];
                channelSettings.channel = channel;
                const bool more = i + 1 < options.channels.size();
                ChannelStatistics statistics;
                CellRangeSuggestion suggestion;
                bool suggested = false;
                AnalysisHooks hooks;
                if (!options.outlines.isEmpty())
                    hooks.loaded = [&](const RgbRaster &rgb) { picture = rgb; };
                if (!options.fixedMean)
                    hooks.sized = [&](AnalysisState &state) {
                        suggestion = suggestCellRange(state.SizeFit, state.LabelSizes);
                        if (options.autoRange && suggestion.range) {
                            state.MinCellSize = suggestion.range->minSize;
                            state.MaxCellSize = suggestion.range->maxSize;
                            suggested = true;
                        }
                    };
                try {
                    worker.state.CurrentFileName = file;
                    if (i == 0 && !more) {
                        AnalyseImage(worker.state, worker.bitmaps, file, channelSettings, outcome.after.lower,
                                     outcome.after.upper, hooks, statistics, choice);
                    } else {
                        if (i == 0) {
                            LoadWorkingImage(worker.state, worker.bitmaps, file, choice);
                            decoded = worker.bitmaps.RgbBitmap;
                        } else {
                            // NOLINTNEXTLINE(bugprone-use-after-move): moved only for the last channel, not used after
                            ReloadWorkingImage(worker.state, worker.bitmaps, more ? decoded : std::move(decoded));
                        }
                        AnalyseLoadedImage(worker.state, worker.bitmaps, channelSettings, outcome.after.lower,
                                           outcome.after.upper, hooks, statistics);
                    }
                } catch (const Error &e) {
                    // A file that cannot be read is one error for all its channels; none of its records is printed.
                    outcome.record.clear();
                    outcome.warning.clear();
                    outcome.error = "tessarine-cli: " + shown + ": " + e.message().toStdString() + "\n";
                    return outcome;
                } catch (const std::bad_alloc &) {
                    outcome.record.clear();
                    outcome.warning.clear();
                    outcome.error = "tessarine-cli: " + shown + ": " + outOfMemoryMessage().toStdString() + "\n";
                    outcome.outOfMemory = true;
                    return outcome;
                }
                const AnalysisState &state = worker.state;
                BatchRecord record =
                    recordOf(file, worker.state, options, channel, statistics, worker.bitmaps.PictureFacts);
                if (options.pairChannels)
                    record.channelFiles = channelFiles.value(file);
                if (provenance) {
                    record.provenance = provenanceOf(file, worker.state, options, channelSettings, statistics,
                                                     outcome.after.lower, outcome.after.upper);
                    if (suggested) {
                        record.provenance->minPosition = suggestion.range->minPosition;
                        record.provenance->maxPosition = suggestion.range->maxPosition;
                        record.provenance->rangeSource = QStringLiteral("suggested");
                    }
                }
                outcome.record += options.json ? jsonLine(record) : csvLine(record);
                // With several channels a warning names the channel it is about.
                const std::string warningStart =
                    "tessarine-cli: warning: " + shown + ": " +
                    (options.eachSlice && !worker.bitmaps.PictureFacts.slice.isEmpty()
                         ? "slice " + worker.bitmaps.PictureFacts.slice.toStdString() + ", frame " +
                               worker.bitmaps.PictureFacts.frame.toStdString() + ": "
                         : std::string()) +
                    (severalChannels ? std::string(namesOf(channel).word) + ": " : std::string());
                if (options.autoThreshold && !state.SuggestedThresholdNote.isEmpty())
                    clumpWarnings +=
                        warningStart + "threshold: " + shownText(state.SuggestedThresholdNote).toStdString() +
                        (state.SuggestedThreshold ? std::string()
                                                  : "; detected at the threshold " +
                                                        std::to_string(state.ThresholdUsed) + " of the options") +
                        "\n";
                // A record without a count would otherwise pass for a count of nothing.
                if (record.tableText.isEmpty())
                    clumpWarnings += warningStart +
                                     (statistics.counted ? noCountReason(state, statistics.cellCount)
                                                         : QStringLiteral("the mean cell size is 0, so there is no "
                                                                          "effective count"))
                                         .toStdString() +
                                     "\n";
                // Told in the line of the refused suggestion where one was asked for.
                if (!state.ThresholdCutNote.isEmpty() && !(options.autoRange && !options.fixedMean))
                    clumpWarnings += warningStart + shownText(state.ThresholdCutNote).toStdString() +
                                     "; the count is unsure, lower the threshold\n";
                if (options.autoRange && !options.fixedMean && !suggestion.range)
                    clumpWarnings += warningStart + "no single-cell range suggested (" +
                                     suggestion.failure.toStdString() + "); counted with the range " +
                                     std::to_string(state.MinCellSize) + " to " + std::to_string(state.MaxCellSize) +
                                     " pixels of the options\n";
                if (suggestion.model)
                    if (const QString fragments = fragmentsWarning(*suggestion.model); !fragments.isEmpty())
                        clumpWarnings += warningStart + fragments.toStdString() + "\n";
                if (const auto clumps = acceptedClumps(state, suggestion))
                    clumpWarnings += warningStart +
                                     acceptedClumpsWarning(state, *clumps, *suggestion.range).toStdString() +
                                     " Count with --auto-range, or give --min-size and --max-size.\n";
            }
            if (plane == 0 && options.eachSlice) {
                slices = std::max(1, worker.bitmaps.PictureFacts.slices);
                frames = std::max(1, worker.bitmaps.PictureFacts.frames);
            }
            if (!worker.bitmaps.PictureWarning.isEmpty())
                for (const QString &line : worker.bitmaps.PictureWarning.split(QLatin1Char('\n')))
                    if (const QString about = line.section(QStringLiteral(" is dark:"), 0, 0);
                        !toldOf.contains(about)) {
                        toldOf << about;
                        pictureWarnings << line;
                    }
        }
        const AnalysisState &state = worker.state;
        // One warning line for each thing the picture's notice tells.
        for (const QString &line : pictureWarnings)
            outcome.warning += "tessarine-cli: warning: " + shownText(line).toStdString() + "\n";
        outcome.warning += clumpWarnings;
        if (perObject) {
            const LabelRaster &unfiltered = worker.bitmaps.LabelCopyBitmap;
            if (!options.objects.isEmpty())
                outcome.objects = objectRows(shownText(file), state, unfiltered);
            if (!options.outlines.isEmpty()) {
                const QString target = QDir(options.outlines).filePath(outlineFileName(file));
                // The record stands whatever becomes of the picture: the analysis is done.
                const QString failure = writeOutlinePicture(target, outlinePicture(picture, state, unfiltered));
                if (!failure.isEmpty())
                    outcome.outputError = "tessarine-cli: " + shown + ": cannot write the outline picture " +
                                          shownText(target).toStdString() + ": " + failure.toStdString() + "\n";
            }
        }
        return outcome;
    };

    ProgressLine progress(err, showProgress);
    const int jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    const BatchProgress told{[&](qsizetype k) { progress.show(k, options.images.size(), options.images[k]); },
                             [&] { progress.clear(); }};
    const int status = runInOrder(options.images, start, jobs, analyse, out, err, told,
                                  objectsFile.is_open() ? &objectsFile : nullptr);
    if (objectsFile.is_open()) {
        objectsFile.close();
        requireWritten(objectsFile, "the table of objects to " + options.objects.toStdString());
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
    }
    try {
        if (!parsed.options) {
            // The help can be longer than the stream's buffer: a failure is seen here, with its cause.
            out << parsed.output.toStdString();
            requireWritten(out, "the records to standard output");
            return 0;
        }
        return runBatch(*parsed.options, out, err, showProgress);
    } catch (const OutputFailure &e) {
        err << "tessarine-cli: " << e.what() << "\n" << std::flush;
        return OutputFailedStatus;
    }
}

} // namespace tess::cli
