#include "BatchOptions.h"

#include "analysis/Error.h"
#include "analysis/SizeScale.h"
#include "base/FileName.h"
#include "results/NameTable.h"
#include "results/NumberText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>

namespace tess::cli {
namespace {

// Makes a folder with its missing parents; the system's reason when one of them cannot be made.
QString makeFolder(const QString &path)
{
    QStringList missing;
    for (QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(p);
         p = QFileInfo(p).path())
        missing.prepend(p);
    for (const QString &folder : missing)
        if (::mkdir(fileNameBytes(folder).constData(), 0777) != 0 && errno != EEXIST)
            return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

struct Definitions {
    QCommandLineOption channel{
        QStringLiteral("channel"),
        QStringLiteral("Channel to count (default red). Several, separated by commas (red,green), "
                       "give one record per image and channel, in the order named; each image "
                       "is decoded once for all of them."),
        allNames(&ChannelNaming::word).join(QLatin1Char('|')) + QStringLiteral("[,...]")};
    QCommandLineOption mode{QStringLiteral("mode"), QStringLiteral("Detection mode (default diff)."),
                            allNames(&ModeNaming::option).join(QLatin1Char('|'))};
    QCommandLineOption threshold{QStringLiteral("threshold"), QStringLiteral("Threshold T, 0 to 255 (default 30)."),
                                 QStringLiteral("T")};
    QCommandLineOption passes{QStringLiteral("passes"), QStringLiteral("Labelling passes, 1 3 5 7 or 9 (default 5)."),
                              QStringLiteral("N")};
    QCommandLineOption minPos{QStringLiteral("min-pos"), QStringLiteral("Lower size slider (default 0)."),
                              QStringLiteral("P")};
    QCommandLineOption maxPos{QStringLiteral("max-pos"),
                              QStringLiteral("Upper size slider, pulled back from its right end "
                                             "(default: at the end, fitted to each image)."),
                              QStringLiteral("P")};
    QCommandLineOption minSize{QStringLiteral("min-size"),
                               QStringLiteral("Lower cell size in pixels instead of --min-pos: the smallest slider "
                                              "position whose size is at least N. A cell is accepted when its size "
                                              "lies strictly between the lower and the upper size."),
                               QStringLiteral("N")};
    QCommandLineOption maxSize{QStringLiteral("max-size"),
                               QStringLiteral("Upper cell size in pixels instead of --max-pos: the largest slider "
                                              "position whose size is at most N. min_cell_size and max_cell_size "
                                              "show the sizes used."),
                               QStringLiteral("N")};
    QCommandLineOption fixedMean{QStringLiteral("fixed-mean"),
                                 QStringLiteral("Fixed-size mode with mean cell size M, no sweeps "
                                                "(default off)."),
                                 QStringLiteral("M")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("One JSON object per image per line instead of CSV.")};
    QCommandLineOption sizes{QStringLiteral("sizes"),
                             QStringLiteral("Add accepted_sizes, the accepted cell sizes in label order.")};
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            QStringLiteral("Analyse N files at once; records stay in the order of the files "
                                           "(default: one per processor core)."),
                            QStringLiteral("N")};
    QCommandLineOption provenance{
        QStringLiteral("provenance"),
        QStringLiteral("Add the settings used (path, mode, threshold, passes, min_pos, max_pos, fixed_mean), the "
                       "objects below and above the size range and the pixels of the objects above it "
                       "(clump_pixels).")};
    QCommandLineOption autoRange{
        QStringLiteral("auto-range"),
        QStringLiteral("Count each image with the single-cell range its own object sizes suggest (a fit of single "
                       "cells and clumps); min_cell_size, max_cell_size, min_pos and max_pos show it. Where the sizes "
                       "cannot tell the single cells the range of the other options is used and a warning says so. "
                       "Adds the --provenance columns and range_source (suggested or given).")};
    QCommandLineOption autoThreshold{
        QStringLiteral("auto-threshold"),
        QStringLiteral(
            "Detect each image at a threshold suggested by its detection values instead of --threshold. Adds "
            "the --provenance columns (threshold is the one used) and threshold_source: triangle, "
            "triangle-merged-steps (values in steps), background+4sd (the triangle threshold lay within the "
            "background's spread), steady-objects (moved to where the objects are neither cut apart nor joined) "
            "or given (none suggested: more than half the picture detected); a warning says why whenever the "
            "plain triangle threshold was not taken.")};
    QCommandLineOption outlines{
        QStringLiteral("outlines"),
        QStringLiteral(
            "Write into DIR (made when missing), per image, NAME-outlines.png: the picture with its "
            "objects outlined, green counted, cyan too small, magenta too large (clumps), yellow taken out."),
        QStringLiteral("DIR")};
    QCommandLineOption objects{
        QStringLiteral("objects"),
        QStringLiteral("Write one CSV row per object to FILE: file, label, size, bounding box, centroid and whether "
                       "it was counted."),
        QStringLiteral("FILE")};
    QCommandLineOption pairChannels{
        QStringLiteral("pair-channels"),
        QStringLiteral(
            "Put channels saved as separate grey files together into one picture: files of one folder whose "
            "names end, in any letter case, in _C1, _C2, _C3 or _ch00, _ch01, _ch02 or -red, -green, -blue "
            "(before the extension), or begin in C1-, C2-, C3-, become red, green and blue of one picture named "
            "by the rest of the name (sample_C1.tif and sample_C2.tif, or C1-sample.tif and C2-sample.tif: "
            "sample). Its records name the files in channel_files. Numbered "
            "files must run from the first without a gap; files of different sizes are refused; a file "
            "without partners is analysed alone.")};
    QCommandLineOption slice{QStringLiteral("slice"),
                             QStringLiteral("Of a stack (an ImageJ or OME-TIFF file of several slices, or a TIFF of "
                                            "several pages), read slice N, counted from 1 (default: the first, with "
                                            "a warning that there are more)."),
                             QStringLiteral("N")};
    QCommandLineOption frame{QStringLiteral("frame"),
                             QStringLiteral("Of a time series, read frame T, counted from 1 (default 1)."),
                             QStringLiteral("T")};
    QCommandLineOption project{QStringLiteral("project"),
                               QStringLiteral("Of a stack, read the maximum-intensity projection of all slices of "
                                              "the frame: per channel, the brightest sample of each pixel."),
                               QStringLiteral("max")};
    QCommandLineOption eachSlice{QStringLiteral("each-slice"),
                                 QStringLiteral("Of a stack, count every slice of every frame as an image of its own: "
                                                "one record each, with its slice and frame.")};
    QCommandLineOption map{
        QStringLiteral("map"),
        QStringLiteral("Of a stack of channels, the channels read as red, green and blue, counted from 1 (0 for "
                       "none): 2,1 reads channel 2 as red and channel 1 as green. Default: the colours the file gives "
                       "its channels (ImageJ colour tables, OME channel colours or names), else 1,2,3."),
        QStringLiteral("R,G[,B]")};
    QCommandLineOption pixelSize{
        QStringLiteral("pixel-size"),
        QStringLiteral("The width of a pixel, such as 0.108um, 0.108\u00b5m or 108nm, instead of the one the file "
                       "declares (TIFF resolution, ImageJ unit, OME PhysicalSizeX). Calibrated pictures get "
                       "pixel_size_um, mean_cell_size_um2 and density_per_mm2."),
        QStringLiteral("LENGTH")};
    QCommandLineOption structure{
        QStringLiteral("structure"),
        QStringLiteral("Measure the biofilm structure of each z-stack instead of counting cells: per file and "
                       "channel one record of biovolume, biomass, mean and maximum thickness, roughness, substratum "
                       "coverage, surface to biovolume ratio and the area of each slice (Heydorn et al. 2000). "
                       "The slices are detected as the count detects a picture (--mode, --threshold, --channel, "
                       "--map, --frame); the first slice is taken to lie on the substratum.")};
    QCommandLineOption zStep{QStringLiteral("z-step"),
                             QStringLiteral("With --structure, the distance between slices, such as 0.5um or 500nm, "
                                            "instead of the one the file declares (ImageJ spacing, OME "
                                            "PhysicalSizeZ)."),
                             QStringLiteral("LENGTH")};
    QCommandLineOption connectedVolume{
        QStringLiteral("connected-volume"),
        QStringLiteral("With --structure, leave out the biomass that is not joined to the substratum through "
                       "voxels sharing a face (connected volume filtering); removed_voxels tells how much. Holds "
                       "the stack at one bit per voxel and channel.")};
    QCommandLineOption thicknessMap{
        QStringLiteral("thickness-map"),
        QStringLiteral("With --structure, write into DIR (made when missing), per file and channel, "
                       "NAME-CHANNEL-thickness.png: black where nothing is detected, blue for thin through cyan, "
                       "green and yellow to red for the stack's full height; a bar of the scale at the right."),
        QStringLiteral("DIR")};
    QCommandLineOption cells3d{
        QStringLiteral("cells-3d"),
        QStringLiteral("With --structure, count cells in 3-D as well: voxels sharing a face form objects, objects "
                       "strictly inside a single-cell range of volumes are single cells, and effective_cells is the "
                       "detected voxels over their mean volume, with its 95 % interval. The range is the one the "
                       "size model suggests from the objects' volumes, or --cell-voxels. With --sizes, adds "
                       "object_voxels, the volume of every object.")};
    QCommandLineOption cellVoxels{QStringLiteral("cell-voxels"),
                                  QStringLiteral("With --cells-3d, the single-cell range in voxels: an object of "
                                                 "more than MIN and fewer than MAX voxels is a single cell."),
                                  QStringLiteral("MIN,MAX")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Counts the cells of one colour channel in each image and prints one record per image.\n"
                           "Detection modes: diff \"R-G,G-R > T\", single \"R,G,B > T\", sum \"R+G+B > T\".\n"
                           "A size slider at position P stands for trunc(1.001^P) pixels.\n"
                           "With --structure, measures the biofilm structure of each z-stack instead."));
        parser.addOptions({channel,    mode,      threshold,    passes, minPos,          maxPos,       minSize,
                           maxSize,    fixedMean, json,         sizes,  provenance,      autoRange,    autoThreshold,
                           outlines,   objects,   pairChannels, slice,  frame,           project,      eachSlice,
                           map,        pixelSize, structure,    zStep,  connectedVolume, thicknessMap, cells3d,
                           cellVoxels, jobs,      help,         version});
        parser.addPositionalArgument(QStringLiteral("IMAGE"),
                                     QStringLiteral("Image files (bmp, jpg, tif, ico, png, gif, webp)."),
                                     QStringLiteral("IMAGE..."));
    }
};

// More threads than this only hold more images in memory at once.
constexpr int MaxJobs = 256;

// A pulled-back upper slider needs a maximum one above its position.
constexpr int MaxPosition = INT_MAX - 1;

int wholeNumber(const QString &text, const QString &option, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw Error(QStringLiteral("--%1 takes a whole number from %2 to %3, not '%4'")
                        .arg(option)
                        .arg(low)
                        .arg(high)
                        .arg(text));
    return value;
}

int choice(const QString &text, const QString &option, const QStringList &choices)
{
    const qsizetype index = choices.indexOf(text);
    if (index < 0)
        throw Error(
            QStringLiteral("--%1 takes one of %2, not '%3'").arg(option, choices.join(QStringLiteral(", ")), text));
    return int(index);
}

void readStackOptions(const QCommandLineParser &parser, const Definitions &d, BatchOptions &o)
{
    const int planeOptions = int(parser.isSet(d.slice)) + int(parser.isSet(d.project)) + int(parser.isSet(d.eachSlice));
    if (planeOptions > 1)
        throw Error(
            QStringLiteral("--slice, --project and --each-slice choose the slices in different ways: give one"));
    if (parser.isSet(d.eachSlice) && parser.isSet(d.frame))
        throw Error(QStringLiteral("--each-slice counts every frame: --frame cannot be used with it"));
    if (parser.isSet(d.slice)) {
        o.stack.planes = StackChoice::Planes::Slice;
        o.stack.slice = wholeNumber(parser.value(d.slice), QStringLiteral("slice"), 1, INT_MAX);
    }
    if (parser.isSet(d.frame)) {
        if (o.stack.planes == StackChoice::Planes::First)
            o.stack.planes = StackChoice::Planes::Slice;
        o.stack.frame = wholeNumber(parser.value(d.frame), QStringLiteral("frame"), 1, INT_MAX);
    }
    if (parser.isSet(d.project)) {
        choice(parser.value(d.project), QStringLiteral("project"), {QStringLiteral("max")});
        o.stack.planes = StackChoice::Planes::MaxProjection;
    }
    o.eachSlice = parser.isSet(d.eachSlice);
    if (o.eachSlice && (!o.outlines.isEmpty() || !o.objects.isEmpty()))
        throw Error(QStringLiteral("--%1 shows the objects of one picture of a file: give --slice, not --each-slice")
                        .arg(o.outlines.isEmpty() ? QStringLiteral("objects") : QStringLiteral("outlines")));
    if (parser.isSet(d.map)) {
        const QStringList numbers = parser.value(d.map).split(QLatin1Char(','));
        const auto wrong = [&] {
            return Error(QStringLiteral("--map takes two or three channel numbers for red, green and blue, such as "
                                        "2,1 or 2,0,1 (0 for none), not '%1'")
                             .arg(parser.value(d.map)));
        };
        if (numbers.size() < 2 || numbers.size() > 3)
            throw wrong();
        std::array<int, 3> map = {0, 0, 0};
        for (qsizetype k = 0; k < numbers.size(); ++k) {
            bool ok = false;
            map[size_t(k)] = numbers[k].toInt(&ok);
            if (!ok || map[size_t(k)] < 0 || map[size_t(k)] > 1000)
                throw wrong();
        }
        if (map == std::array<int, 3>{0, 0, 0})
            throw wrong();
        o.stack.map = map;
    }
    if (parser.isSet(d.pixelSize)) {
        o.pixelSizeUm = lengthInMicrometres(parser.value(d.pixelSize));
        if (!o.pixelSizeUm)
            throw Error(QStringLiteral("--pixel-size takes a length in um, \u00b5m or nm, such as 0.108um or 108nm, "
                                       "not '%1'")
                            .arg(parser.value(d.pixelSize)));
    }
}

void readStructureOptions(const QCommandLineParser &parser, const Definitions &d, BatchOptions &o)
{
    o.structure = parser.isSet(d.structure);
    if (!o.structure) {
        for (const QCommandLineOption *option :
             {&d.zStep, &d.connectedVolume, &d.thicknessMap, &d.cells3d, &d.cellVoxels})
            if (parser.isSet(*option))
                throw Error(QStringLiteral("--%1 belongs to --structure").arg(option->names().first()));
        return;
    }
    // What chooses the pictures of a count, or shows its objects, has no meaning for a whole stack.
    for (const QCommandLineOption *option :
         {&d.slice, &d.project, &d.eachSlice, &d.autoThreshold, &d.autoRange, &d.fixedMean, &d.outlines, &d.objects,
          &d.provenance, &d.pairChannels, &d.minPos, &d.maxPos, &d.minSize, &d.maxSize})
        if (parser.isSet(*option))
            throw Error(QStringLiteral("--%1 cannot be used with --structure, which measures every slice of a "
                                       "stack without counting cells")
                            .arg(option->names().first()));
    if (parser.isSet(d.zStep)) {
        o.zStepUm = lengthInMicrometres(parser.value(d.zStep));
        if (!o.zStepUm)
            throw Error(QStringLiteral("--z-step takes a length in um, \u00b5m or nm, such as 0.5um or 500nm, not "
                                       "'%1'")
                            .arg(parser.value(d.zStep)));
    }
    o.connectedVolume = parser.isSet(d.connectedVolume);
    o.cells3d = parser.isSet(d.cells3d);
    if (o.sizes && !o.cells3d)
        throw Error(QStringLiteral("--sizes with --structure lists the objects' volumes: give --cells-3d too"));
    if (parser.isSet(d.cellVoxels)) {
        if (!o.cells3d)
            throw Error(QStringLiteral("--cell-voxels belongs to --cells-3d"));
        const QStringList bounds = parser.value(d.cellVoxels).split(QLatin1Char(','));
        bool minOk = false, maxOk = false;
        const qulonglong low = bounds.size() == 2 ? bounds[0].toULongLong(&minOk) : 0;
        const qulonglong high = bounds.size() == 2 ? bounds[1].toULongLong(&maxOk) : 0;
        if (!minOk || !maxOk || high <= low + 1)
            throw Error(QStringLiteral("--cell-voxels takes two whole numbers of voxels, the second at least 2 "
                                       "above the first, such as 20,60, not '%1'")
                            .arg(parser.value(d.cellVoxels)));
        o.cellVoxels = std::pair<uint64_t, uint64_t>{low, high};
    }
    if (parser.isSet(d.thicknessMap)) {
        o.thicknessMaps = parser.value(d.thicknessMap);
        if (QFileInfo::exists(o.thicknessMaps) && !QFileInfo(o.thicknessMaps).isDir())
            throw Error(QStringLiteral("--thickness-map takes a folder, not the file '%1'").arg(o.thicknessMaps));
        QSet<QString> names;
        for (const QString &image : o.images) {
            const QString name = thicknessMapFileName(image, QString());
            if (names.contains(name))
                throw Error(QStringLiteral("--thickness-map: two images would both write %1; analyse them in "
                                           "separate runs or into separate folders")
                                .arg(thicknessMapFileName(image, QStringLiteral("CHANNEL"))));
            names.insert(name);
        }
        if (const QString failure = makeFolder(o.thicknessMaps); !failure.isEmpty())
            throw Error(
                QStringLiteral("--thickness-map: the folder '%1' could not be made: %2").arg(o.thicknessMaps, failure));
    }
}

BatchOptions readOptions(const QCommandLineParser &parser, const Definitions &d)
{
    BatchOptions o;
    if (parser.isSet(d.channel)) {
        const QStringList names = allNames(&ChannelNaming::word);
        o.channels.clear();
        for (const QString &name : parser.value(d.channel).split(QLatin1Char(','))) {
            const Channel channel = Channel(choice(name, QStringLiteral("channel"), names));
            // A second record of the same channel would only repeat the first.
            if (std::find(o.channels.begin(), o.channels.end(), channel) != o.channels.end())
                throw Error(QStringLiteral("--channel names %1 more than once").arg(name));
            o.channels.push_back(channel);
        }
        o.analysis.channel = o.channels.front();
    }
    if (parser.isSet(d.mode))
        o.analysis.mode =
            DetectionMode(choice(parser.value(d.mode), QStringLiteral("mode"), allNames(&ModeNaming::option)));
    if (parser.isSet(d.threshold))
        o.analysis.threshold = wholeNumber(parser.value(d.threshold), QStringLiteral("threshold"), 0, 255);
    if (parser.isSet(d.passes))
        o.analysis.passItem = choice(
            parser.value(d.passes), QStringLiteral("passes"),
            {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9")});
    if (parser.isSet(d.minPos))
        o.minPosition = wholeNumber(parser.value(d.minPos), QStringLiteral("min-pos"), 0, MaxPosition);
    if (parser.isSet(d.maxPos))
        o.maxPosition = wholeNumber(parser.value(d.maxPos), QStringLiteral("max-pos"), 0, MaxPosition);
    const auto pixels = [&](const QCommandLineOption &option, const QString &name, const QCommandLineOption &position) {
        if (parser.isSet(position))
            throw Error(QStringLiteral("--%1 and --%2 cannot be used together").arg(name, position.names().first()));
        const QString text = parser.value(option);
        bool ok = false;
        const uint32_t value = text.toUInt(&ok);
        if (!ok || value == 0)
            throw Error(QStringLiteral("--%1 takes a whole number of pixels from 1 to %2, not '%3'")
                            .arg(name)
                            .arg(UINT32_MAX)
                            .arg(text));
        return value;
    };
    if (parser.isSet(d.minSize))
        o.minPosition = positionForMinSize(pixels(d.minSize, QStringLiteral("min-size"), d.minPos), MaxPosition);
    if (parser.isSet(d.maxSize))
        o.maxPosition = positionForMaxSize(pixels(d.maxSize, QStringLiteral("max-size"), d.maxPos), MaxPosition);
    if (parser.isSet(d.fixedMean)) {
        const QString text = parser.value(d.fixedMean);
        try {
            o.fixedMean = double(textToFloat(text, QLatin1Char('.')));
        } catch (const Error &) {
            throw Error(QStringLiteral("--fixed-mean takes a number such as 57.5, not '%1'").arg(text));
        }
        o.analysis.fixedSizes = true;
        o.analysis.readFixedMean = [mean = *o.fixedMean] { return mean; };
    }
    o.json = parser.isSet(d.json);
    o.sizes = parser.isSet(d.sizes);
    if (parser.isSet(d.jobs))
        o.jobs = wholeNumber(parser.value(d.jobs), QStringLiteral("jobs"), 1, MaxJobs);
    o.provenance = parser.isSet(d.provenance);
    o.autoRange = parser.isSet(d.autoRange);
    o.autoThreshold = parser.isSet(d.autoThreshold);
    if (o.autoThreshold && parser.isSet(d.threshold))
        throw Error(QStringLiteral("--auto-threshold and --threshold cannot be used together"));
    if ((o.autoRange || o.autoThreshold) && o.fixedMean)
        throw Error(QStringLiteral("--%1 and --fixed-mean cannot be used together")
                        .arg(o.autoRange ? QStringLiteral("auto-range") : QStringLiteral("auto-threshold")));
    o.analysis.autoThreshold = o.autoThreshold;
    if (parser.isSet(d.outlines)) {
        o.outlines = parser.value(d.outlines);
        if (QFileInfo::exists(o.outlines) && !QFileInfo(o.outlines).isDir())
            throw Error(QStringLiteral("--outlines takes a folder, not the file '%1'").arg(o.outlines));
    }
    if (parser.isSet(d.objects))
        o.objects = parser.value(d.objects);
    readStackOptions(parser, d, o);
    // The outline pictures and the table of objects show the objects of one channel.
    if ((!o.outlines.isEmpty() || !o.objects.isEmpty()) && o.channels.size() > 1)
        throw Error(QStringLiteral("--%1 shows the objects of one channel: give --channel one channel")
                        .arg(o.outlines.isEmpty() ? QStringLiteral("objects") : QStringLiteral("outlines")));
    o.images = parser.positionalArguments();
    if (o.images.isEmpty())
        throw Error(QStringLiteral("no image given"));
    readStructureOptions(parser, d, o);
    o.pairChannels = parser.isSet(d.pairChannels);
    if (o.pairChannels) {
        QStringList pictures;
        for (PictureSource &source : groupChannelFiles(o.images)) {
            pictures << source.name;
            if (source.paired())
                o.channelGroups.push_back(std::move(source));
        }
        o.images = pictures;
    }
    // One outline picture per image name: two images of the same name would write the same file.
    if (!o.outlines.isEmpty()) {
        QSet<QString> names;
        for (const QString &image : o.images) {
            const QString name = outlineFileName(image);
            if (names.contains(name))
                throw Error(QStringLiteral("--outlines: two images would both write %1; analyse them in separate "
                                           "runs or into separate folders")
                                .arg(name));
            names.insert(name);
        }
        // Made only once the whole command line is right, with its missing parents.
        if (const QString failure = makeFolder(o.outlines); !failure.isEmpty())
            throw Error(QStringLiteral("--outlines: the folder '%1' could not be made: %2").arg(o.outlines, failure));
    }
    return o;
}

} // namespace

QString outlineFileName(const QString &image)
{
    return QFileInfo(image).completeBaseName() + QStringLiteral("-outlines.png");
}

QString thicknessMapFileName(const QString &image, const QString &channel)
{
    return QFileInfo(image).completeBaseName() + QLatin1Char('-') + channel + QStringLiteral("-thickness.png");
}

QString usageText()
{
    return QStringLiteral("Usage: tessarine-cli [options] IMAGE...\nRun tessarine-cli --help for the options.\n");
}

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine result;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    Definitions d;
    d.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("tessarine-cli")} + arguments)) {
        result.error = parser.errorText();
        result.exitStatus = 2;
        return result;
    }
    if (parser.isSet(d.help)) {
        result.output = parser.helpText().replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                                                  QStringLiteral("Usage: tessarine-cli"));
        return result;
    }
    if (parser.isSet(d.version)) {
        result.output = QStringLiteral("tessarine-cli %1\n").arg(QStringLiteral(TESSARINE_VERSION));
        return result;
    }
    try {
        result.options = readOptions(parser, d);
    } catch (const Error &e) {
        result.error = e.message();
        result.exitStatus = 2;
    }
    return result;
}

} // namespace tess::cli
