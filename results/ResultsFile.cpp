/*
 * Turns a results document and the window's analysis settings into indented JSON text and back,
 * and moves that text to and from disk. Saving runs from saveResultsFile through resultsFileText,
 * which builds one root object out of recordObject, settingsObject and structureObject. Opening
 * runs from openResultsFile through readResultsFileText, which hands one Reader to readRecord and
 * readStructureRow; the first value that does not fit throws tess::Error, so a caller gets
 * complete contents or none. The keys are spelled out once on the writing and once on the reading
 * side and have to be changed together. Number texts are written as they stand and change their
 * decimal separator only on reading.
 */
#include "ResultsFile.h"

#include "results/CellNumber.h"
#include "results/NameTable.h"

#include "analysis/Error.h"
#include "analysis/SizeScale.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace tess {

namespace {

const QString FormatName = QStringLiteral("Tessarine results");
// Indexed by table number, both for the tables and for the table of a record. On reading, a
// record's table is looked up among the channel words instead, so the words have to agree with
// those.
const char *const TableNames[ResultTableCount] = {"red", "green", "blue", "fraction"};
// Indexed by the integer value of AnalysisCommand; on reading, the position found is cast back to
// it. The order therefore follows the enumeration, and changing a word makes files that hold the
// old one unreadable.
const char *const CommandNames[] = {"batch", "reanalysis", "reapplied range", "recount", "reanalysis of values"};
// Indexed by the integer value of FileCheck in the same way. Nothing ties the length to the
// enumeration: an enumerator added without a word here would be looked up past the end when a
// record is written.
const char *const FileCheckNames[] = {"unchecked", "gone", "changed", "stopped", "no count"};

// The highest position a size slider can reach: that of the largest picture the labels can number.
int highestSliderPosition()
{
    return scaleMaximum(std::numeric_limits<uint32_t>::max(), 1);
}
// Pixel counts beyond 2^53 do not occur: no picture the intake takes has that many.
constexpr uint64_t MostPixels = uint64_t(1) << 53;

// The position in the list is all that tells one flag from another; the reader's flags helper puts
// element i back into element i.
QJsonArray boolArray(const auto &flags)
{
    QJsonArray array;
    for (bool flag : flags)
        array.append(flag);
    return array;
}

// An empty optional becomes an explicit null, so the key stays in the file. Reader::field tells
// the two apart: null passes as "no value", a missing key is damage.
QJsonValue optionalNumber(const auto &value)
{
    return value ? QJsonValue(double(*value)) : QJsonValue();
}

// The cell's address goes into the same object as its record, since the file holds the records as
// a plain list. The order of the assignments does not show in the file: QJsonObject sorts its
// keys.
QJsonObject recordObject(const TableCell &cell, const CellProvenance &p)
{
    QJsonObject o;
    o[QStringLiteral("table")] = QLatin1String(TableNames[cell.table]);
    o[QStringLiteral("column")] = cell.column;
    o[QStringLiteral("row")] = cell.row;
    o[QStringLiteral("file")] = p.filePath;
    o[QStringLiteral("time")] = p.time.toString(Qt::ISODateWithMs);
    o[QStringLiteral("command")] = QLatin1String(CommandNames[int(p.command)]);
    o[QStringLiteral("channel")] = QLatin1String(namesOf(p.channel).word);
    o[QStringLiteral("detectionMode")] = QLatin1String(namesOf(p.mode).stored);
    o[QStringLiteral("threshold")] = p.threshold;
    o[QStringLiteral("thresholdSource")] = p.thresholdSource;
    o[QStringLiteral("passes")] = p.passes;
    o[QStringLiteral("lowerPosition")] = p.lowerPosition;
    o[QStringLiteral("upperPosition")] = p.upperPosition;
    // QJsonValue has no constructor for unsigned integers, so these counts go through double,
    // which holds every whole number up to 2^53 exactly and so every 32-bit one.
    o[QStringLiteral("minCellSize")] = double(p.minCellSize);
    o[QStringLiteral("maxCellSize")] = double(p.maxCellSize);
    o[QStringLiteral("fixedMean")] = optionalNumber(p.fixedMean);
    o[QStringLiteral("detectedPixels")] = p.detectedPixels;
    o[QStringLiteral("labelCount")] = double(p.labelCount);
    o[QStringLiteral("acceptedCells")] = optionalNumber(p.acceptedCells);
    o[QStringLiteral("meanCellSize")] = p.meanCellSize;
    o[QStringLiteral("objectsBelow")] = double(p.objectsBelow);
    o[QStringLiteral("objectsAbove")] = double(p.objectsAbove);
    o[QStringLiteral("clumpPixels")] = double(p.clumpPixels);
    o[QStringLiteral("effectiveText")] = p.effectiveText;
    o[QStringLiteral("excludedByHand")] = double(p.excludedByHand);
    o[QStringLiteral("removedObjects")] = double(p.removedObjects);
    o[QStringLiteral("removedPixels")] = double(p.removedPixels);
    o[QStringLiteral("tableText")] = p.tableText;
    // A negative size stands for none known and is written as null, which readRecord skips,
    // leaving the member at its default.
    o[QStringLiteral("fileSize")] = p.fileSize >= 0 ? QJsonValue(double(p.fileSize)) : QJsonValue();
    // An invalid time would give an empty text, which Reader::time refuses; null keeps the file
    // readable.
    o[QStringLiteral("fileModified")] =
        p.fileModified.isValid() ? QJsonValue(p.fileModified.toString(Qt::ISODateWithMs)) : QJsonValue();
    o[QStringLiteral("fileCheck")] = QLatin1String(FileCheckNames[int(p.fileCheck)]);
    // The interval and the size model came later and are written only where there are any; an infinite
    // upper bound is null beside a lower one.
    if (p.effectiveLow) {
        o[QStringLiteral("effectiveLow")] = *p.effectiveLow;
        // JSON has no infinity. An interval from 12.5 upwards without end is written as 12.5 and
        // null, and readRecord turns that null back into INFINITY. A missing upper bound beside a
        // lower one is written the same way, so it too reads back as infinite.
        o[QStringLiteral("effectiveHigh")] =
            p.effectiveHigh && std::isfinite(*p.effectiveHigh) ? QJsonValue(*p.effectiveHigh) : QJsonValue();
    }
    // Written as a pair or not at all, because readRecord demands the error as soon as it finds
    // the mean.
    if (p.singleCellMean && p.singleCellMeanError) {
        o[QStringLiteral("singleCellMean")] = *p.singleCellMean;
        o[QStringLiteral("singleCellMeanError")] = *p.singleCellMeanError;
    }
    // The picture of a stack and the calibration came later still, written only where there are any.
    for (const auto &[key, text] : {std::pair{"channelMap", &p.channelMap}, {"slice", &p.slice}, {"frame", &p.frame}})
        if (!text->isEmpty())
            o[QLatin1String(key)] = *text;
    // The four keys belong together: once pixelWidthUm is there, readRecord requires the other
    // three. The image's size is thus kept only for a calibrated picture.
    if (p.pixelWidthUm && p.pixelHeightUm) {
        o[QStringLiteral("pixelWidthUm")] = *p.pixelWidthUm;
        o[QStringLiteral("pixelHeightUm")] = *p.pixelHeightUm;
        o[QStringLiteral("imageWidth")] = double(p.imageWidth);
        o[QStringLiteral("imageHeight")] = double(p.imageHeight);
    }
    if (!p.channelFiles.isEmpty())
        o[QStringLiteral("channelFiles")] = p.channelFiles;
    // Whether the threshold and the range were the ones suggested for the picture came later still.
    o[QStringLiteral("suggestedThreshold")] = p.triangleThreshold;
    // The key suggestedThreshold above holds the member triangleThreshold, and readRecord pairs
    // them likewise. Both flags are written even when false; a record without the keys keeps the
    // members' defaults.
    o[QStringLiteral("suggestedRange")] = p.suggestedRange;
    return o;
}

// Every key is written unconditionally, since the reader accepts no settings object that lacks
// one. The values are the bare numbers of the controls, not words as in the records.
QJsonObject settingsObject(const SavedAnalysisSettings &s)
{
    QJsonObject o;
    o[QStringLiteral("detectionMode")] = s.detectionMode;
    o[QStringLiteral("channel")] = s.channel;
    o[QStringLiteral("threshold")] = s.threshold;
    o[QStringLiteral("passItem")] = s.passItem;
    o[QStringLiteral("fixedSizes")] = s.fixedSizes;
    o[QStringLiteral("lowerPosition")] = s.lowerPosition;
    o[QStringLiteral("lowerMaximum")] = s.lowerMaximum;
    o[QStringLiteral("upperPosition")] = s.upperPosition;
    o[QStringLiteral("upperMaximum")] = s.upperMaximum;
    // These are the texts of the boxes, not numbers, so an empty or half-typed entry survives
    // saving.
    o[QStringLiteral("meanSizes")] = QJsonArray::fromStringList({s.meanSizes[0], s.meanSizes[1], s.meanSizes[2]});
    return o;
}

// Reads a file's JSON, each look-up throwing the reason a damaged file is refused.
class Reader {
public:
    // The name serves the error messages alone; the reader opens nothing itself.
    explicit Reader(const QString &name) : fileName(name) {}

    // Being noreturn lets each check be a single if without a return after it, and lets the oneOf
    // look-ups end in this call. It must go on throwing on every path.
    [[noreturn]] void damaged(const QString &why) const
    {
        // Both texts are filled in by one arg call. With two chained calls, a file name containing
        // "%2" would be taken for the second place mark.
        throw Error(QStringLiteral("\"%1\" is not a Tessarine results file, or it is damaged: %2.").arg(fileName, why));
    }
    QJsonValue field(const QJsonObject &o, const char *key) const
    {
        // A missing key gives an undefined value and a written null gives a null one. Only the
        // first is damage here; a caller that allows null tests for it afterwards, and the typed
        // look-ups refuse it.
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            damaged(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return v;
    }
    QJsonObject object(const QJsonObject &o, const char *key) const
    {
        const QJsonValue v = field(o, key);
        if (!v.isObject())
            damaged(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
        return v.toObject();
    }
    // A size of -1 accepts a list of any length. Callers that index by a fixed count pass that
    // count, which is what keeps their element accesses within the list.
    QJsonArray array(const QJsonValue &v, const char *key, qsizetype size = -1) const
    {
        if (!v.isArray() || (size >= 0 && v.toArray().size() != size))
            damaged(size >= 0 ? QStringLiteral("\"%1\" is not a list of %2").arg(QLatin1String(key)).arg(size)
                              : QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return v.toArray();
    }
    QString text(const QJsonValue &v, const char *key) const
    {
        if (!v.isString())
            damaged(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
        return v.toString();
    }
    // Only JSON true and false pass; 0, 1 and the text "true" are refused rather than converted.
    bool flag(const QJsonValue &v, const char *key) const
    {
        if (!v.isBool())
            damaged(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
        return v.toBool();
    }
    double number(const QJsonValue &v, const char *key) const
    {
        if (!v.isDouble())
            damaged(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        return v.toDouble();
    }
    // A whole number within low..high.
    template <typename T>
    T whole(const QJsonValue &v, const char *key, T low = std::numeric_limits<T>::min(),
            T high = std::numeric_limits<T>::max()) const
    {
        const double d = number(v, key);
        // The test is made on the double, before the cast, because casting a double outside the
        // target type is undefined behaviour. With the range 0 to 255, 30 passes, 30.5 fails as
        // its floor is 30, and 256 fails the upper bound. The 64-bit callers pass 2^53 as the
        // upper bound, beyond which a double no longer holds every whole number.
        if (d != std::floor(d) || d < double(low) || d > double(high))
            damaged(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
        return static_cast<T>(d);
    }
    // A number of pixels as an analysis counts them, kept in a double.
    double pixels(const QJsonValue &v, const char *key) const { return double(whole<uint64_t>(v, key, 0, MostPixels)); }
    // A time as the file writes it: ISO 8601 with milliseconds.
    QDateTime time(const QJsonValue &v, const char *key) const
    {
        const QDateTime t = QDateTime::fromString(text(v, key), Qt::ISODateWithMs);
        if (!t.isValid())
            damaged(QStringLiteral("\"%1\" is not a time").arg(QLatin1String(key)));
        return t;
    }
    // Gives the position of the text in the list, which callers cast to an enumeration; the length
    // N comes from the array itself. The comparison is exact, including case.
    template <size_t N> int oneOf(const QJsonValue &v, const char *key, const char *const (&names)[N]) const
    {
        const QString t = text(v, key);
        for (size_t i = 0; i < N; ++i)
            if (t == QLatin1String(names[i]))
                return int(i);
        damaged(QStringLiteral("\"%1\" is not known: %2").arg(QLatin1String(key), t));
    }
    // The same look-up for the lists allNames gives. Here too the position is the result, so the
    // list's order has to be that of the enumeration the caller casts to.
    int oneOf(const QJsonValue &v, const char *key, const QStringList &names) const
    {
        const QString t = text(v, key);
        const qsizetype i = names.indexOf(t);
        if (i < 0)
            damaged(QStringLiteral("\"%1\" is not known: %2").arg(QLatin1String(key), t));
        return int(i);
    }

private:
    QString fileName;
};

// A number text written with another decimal separator, in the current one.
QString inSeparator(const QString &text, QChar from, QChar to)
{
    // Only a text that is a number as a whole is changed. From comma to point, "12,5" becomes
    // "12.5", while a remark that merely contains a comma stays as typed. An empty text contains
    // no separator and comes back unchanged.
    if (from == to || !text.contains(from) || !cellNumberIfAny(text, from))
        return text;
    // replace works in place, so it is given a copy; the caller's text is left alone.
    return QString(text).replace(from, to);
}

// The counterpart of recordObject: the address goes out through cell, the rest is returned. Keys
// fetched with in.field must be present; those fetched with o.value may be missing and then leave
// the member's default. A key added to the format has to be read the second way, or files saved
// before it are refused.
CellProvenance readRecord(const Reader &in, const QJsonObject &o, TableCell &cell, QChar from, QChar to)
{
    // The position among the channel words is cast to a table, so the channels and their tables
    // have to run in the same order.
    cell.table = ResultTable(in.oneOf(in.field(o, "table"), "table", allNames(&ChannelNaming::word)));
    cell.column = in.whole<int>(in.field(o, "column"), "column", 0, ResultColumnCount - 1);
    cell.row = in.whole<int>(in.field(o, "row"), "row", 0, ResultRowCount - 1);
    CellProvenance p;
    p.filePath = in.text(in.field(o, "file"), "file");
    p.time = in.time(in.field(o, "time"), "time");
    p.command = AnalysisCommand(in.oneOf(in.field(o, "command"), "command", CommandNames));
    p.channel = Channel(in.oneOf(in.field(o, "channel"), "channel", allNames(&ChannelNaming::word)));
    p.mode = DetectionMode(in.oneOf(in.field(o, "detectionMode"), "detectionMode", allNames(&ModeNaming::stored)));
    p.threshold = in.whole<int>(in.field(o, "threshold"), "threshold", 0, 255);
    // Records from before the threshold was ever suggested had it from the slider: "given". Any text
    // is kept, so that a method a later version adds reads back as it was written.
    if (const QJsonValue v = o.value(QLatin1String("thresholdSource")); !v.isUndefined())
        p.thresholdSource = in.text(v, "thresholdSource");
    // The passes of the items "1x" to "9x".
    p.passes = in.whole<int>(in.field(o, "passes"), "passes", 1, 9);
    // With the range above, this leaves 1, 3, 5, 7 and 9; a 4, for example, is within the range
    // but even, and is refused.
    if (p.passes % 2 == 0)
        in.damaged(QStringLiteral("\"passes\" is out of range"));
    // Each position is checked only against the slider's limit, not against the other one, so a
    // lower position above the upper one is read as it stands. The same goes for the two cell
    // sizes below.
    p.lowerPosition = in.whole<int>(in.field(o, "lowerPosition"), "lowerPosition", 0, highestSliderPosition());
    p.upperPosition = in.whole<int>(in.field(o, "upperPosition"), "upperPosition", 0, highestSliderPosition());
    p.minCellSize = in.whole<uint32_t>(in.field(o, "minCellSize"), "minCellSize");
    p.maxCellSize = in.whole<uint32_t>(in.field(o, "maxCellSize"), "maxCellSize");
    // Null leaves the optional empty, but the key itself has to be there, as recordObject writes
    // it in either case. acceptedCells below follows the same rule.
    if (const QJsonValue v = in.field(o, "fixedMean"); !v.isNull())
        p.fixedMean = in.number(v, "fixedMean");
    p.detectedPixels = in.pixels(in.field(o, "detectedPixels"), "detectedPixels");
    p.labelCount = in.whole<uint32_t>(in.field(o, "labelCount"), "labelCount");
    if (const QJsonValue v = in.field(o, "acceptedCells"); !v.isNull())
        p.acceptedCells = in.whole<uint32_t>(v, "acceptedCells");
    p.meanCellSize = in.number(in.field(o, "meanCellSize"), "meanCellSize");
    // Zero is allowed. Written as a negated comparison, the test would also refuse a value that is
    // not a number.
    if (!(p.meanCellSize >= 0))
        in.damaged(QStringLiteral("\"meanCellSize\" is out of range"));
    p.objectsBelow = in.whole<uint32_t>(in.field(o, "objectsBelow"), "objectsBelow");
    p.objectsAbove = in.whole<uint32_t>(in.field(o, "objectsAbove"), "objectsAbove");
    p.clumpPixels = in.whole<uint64_t>(in.field(o, "clumpPixels"), "clumpPixels", 0, MostPixels);
    p.effectiveText = inSeparator(in.text(in.field(o, "effectiveText"), "effectiveText"), from, to);
    p.excludedByHand = in.whole<uint32_t>(in.field(o, "excludedByHand"), "excludedByHand");
    p.removedObjects = in.whole<uint32_t>(in.field(o, "removedObjects"), "removedObjects");
    p.removedPixels = in.whole<uint64_t>(in.field(o, "removedPixels"), "removedPixels", 0, MostPixels);
    // Converted by the same rule as the table cells, so a text that equals its cell's in the file
    // still equals it after reading.
    p.tableText = inSeparator(in.text(in.field(o, "tableText"), "tableText"), from, to);
    // The file's stamp and what a re-analysis found of it came later; files without them stay readable.
    if (const QJsonValue v = o.value(QLatin1String("fileSize")); !v.isUndefined() && !v.isNull())
        p.fileSize = in.whole<qint64>(v, "fileSize", 0, qint64(1) << 53);
    // Missing and null are treated alike here: a missing key comes from an earlier file, a null
    // from a record without a valid time.
    if (const QJsonValue v = o.value(QLatin1String("fileModified")); !v.isUndefined() && !v.isNull())
        p.fileModified = in.time(v, "fileModified");
    if (const QJsonValue v = o.value(QLatin1String("fileCheck")); !v.isUndefined())
        p.fileCheck = FileCheck(in.oneOf(v, "fileCheck", FileCheckNames));
    // The lower bound decides whether there is an interval at all; an upper bound without it is
    // ignored.
    if (const QJsonValue v = o.value(QLatin1String("effectiveLow")); !v.isUndefined()) {
        p.effectiveLow = in.number(v, "effectiveLow");
        const QJsonValue high = o.value(QLatin1String("effectiveHigh"));
        // No upper bound beside a lower one means an interval open at the top. Reading 12.5 and
        // null gives 12.5 to infinity.
        p.effectiveHigh = high.isUndefined() || high.isNull() ? INFINITY : in.number(high, "effectiveHigh");
    }
    if (const QJsonValue v = o.value(QLatin1String("singleCellMean")); !v.isUndefined()) {
        p.singleCellMean = in.number(v, "singleCellMean");
        // Fetched with in.field: a mean without its error is damage, since the writer puts down
        // both or neither.
        p.singleCellMeanError = in.number(in.field(o, "singleCellMeanError"), "singleCellMeanError");
    }
    // Each key is paired with the address of the member it fills. The first entry is spelled out
    // as a std::pair because the type of the whole list is deduced from it; the braced ones after
    // it only follow.
    for (const auto &[key, text] : {std::pair{"channelMap", &p.channelMap}, {"slice", &p.slice}, {"frame", &p.frame}})
        if (const QJsonValue v = o.value(QLatin1String(key)); !v.isUndefined())
            *text = in.text(v, key);
    if (const QJsonValue v = o.value(QLatin1String("pixelWidthUm")); !v.isUndefined()) {
        p.pixelWidthUm = in.number(v, "pixelWidthUm");
        p.pixelHeightUm = in.number(in.field(o, "pixelHeightUm"), "pixelHeightUm");
        // Zero and negative pixel sizes are refused for both directions, so a calibration that is
        // present is positive.
        if (!(*p.pixelWidthUm > 0) || !(*p.pixelHeightUm > 0))
            in.damaged(QStringLiteral("\"pixelWidthUm\" is out of range"));
        p.imageWidth = in.whole<uint32_t>(in.field(o, "imageWidth"), "imageWidth");
        p.imageHeight = in.whole<uint32_t>(in.field(o, "imageHeight"), "imageHeight");
    }
    if (const QJsonValue v = o.value(QLatin1String("channelFiles")); !v.isUndefined())
        p.channelFiles = in.text(v, "channelFiles");
    if (const QJsonValue v = o.value(QLatin1String("suggestedThreshold")); !v.isUndefined())
        p.triangleThreshold = in.flag(v, "suggestedThreshold");
    if (const QJsonValue v = o.value(QLatin1String("suggestedRange")); !v.isUndefined())
        p.suggestedRange = in.flag(v, "suggestedRange");
    return p;
}

// The counterpart of readStructureRow, which requires every key written here. Only roughness and
// surfaceToBiovolumePerUm may be null; the other values are always written as they are.
QJsonObject structureObject(const StructureRow &r)
{
    QJsonObject o;
    o[QStringLiteral("file")] = r.file;
    o[QStringLiteral("channel")] = r.channel;
    o[QStringLiteral("slices")] = double(r.slices);
    o[QStringLiteral("zStepUm")] = r.zStepUm;
    o[QStringLiteral("biovolumeUm3")] = r.biovolumeUm3;
    o[QStringLiteral("biomassUm3PerUm2")] = r.biomassUm3PerUm2;
    o[QStringLiteral("meanThicknessUm")] = r.meanThicknessUm;
    o[QStringLiteral("maxThicknessUm")] = r.maxThicknessUm;
    o[QStringLiteral("roughness")] = optionalNumber(r.roughness);
    o[QStringLiteral("substratumCoverage")] = r.substratumCoverage;
    o[QStringLiteral("surfaceToBiovolumePerUm")] = optionalNumber(r.surfaceToBiovolumePerUm);
    o[QStringLiteral("mode")] = r.mode;
    o[QStringLiteral("threshold")] = r.threshold;
    o[QStringLiteral("frame")] = r.frame;
    o[QStringLiteral("pixelWidthUm")] = r.pixelWidthUm;
    o[QStringLiteral("pixelHeightUm")] = r.pixelHeightUm;
    o[QStringLiteral("pixelSizeSource")] = r.pixelSizeSource;
    o[QStringLiteral("zStepSource")] = r.zStepSource;
    return o;
}

StructureRow readStructureRow(const Reader &in, const QJsonObject &o)
{
    // Null gives an empty optional, while a missing key still throws through in.field. Spelling
    // out std::optional<double> gives the two branches a common type.
    const auto optional = [&](const char *key) {
        const QJsonValue v = in.field(o, key);
        return v.isNull() ? std::nullopt : std::optional<double>(in.number(v, key));
    };
    StructureRow r;
    r.file = in.text(in.field(o, "file"), "file");
    r.channel = in.text(in.field(o, "channel"), "channel");
    r.slices = in.whole<uint32_t>(in.field(o, "slices"), "slices");
    r.zStepUm = in.number(in.field(o, "zStepUm"), "zStepUm");
    r.biovolumeUm3 = in.number(in.field(o, "biovolumeUm3"), "biovolumeUm3");
    r.biomassUm3PerUm2 = in.number(in.field(o, "biomassUm3PerUm2"), "biomassUm3PerUm2");
    r.meanThicknessUm = in.number(in.field(o, "meanThicknessUm"), "meanThicknessUm");
    r.maxThicknessUm = in.number(in.field(o, "maxThicknessUm"), "maxThicknessUm");
    r.roughness = optional("roughness");
    r.substratumCoverage = in.number(in.field(o, "substratumCoverage"), "substratumCoverage");
    r.surfaceToBiovolumePerUm = optional("surfaceToBiovolumePerUm");
    r.mode = in.text(in.field(o, "mode"), "mode");
    // Bounded only by the range of int, unlike the threshold of a record, which must lie within 0
    // to 255.
    r.threshold = in.whole<int>(in.field(o, "threshold"), "threshold");
    r.frame = in.whole<int>(in.field(o, "frame"), "frame");
    r.pixelWidthUm = in.number(in.field(o, "pixelWidthUm"), "pixelWidthUm");
    r.pixelHeightUm = in.number(in.field(o, "pixelHeightUm"), "pixelHeightUm");
    r.pixelSizeSource = in.text(in.field(o, "pixelSizeSource"), "pixelSizeSource");
    r.zStepSource = in.text(in.field(o, "zStepSource"), "zStepSource");
    return r;
}

// What the JSON reader found wrong, in the words of the results file: where its text breaks off or
// stops making sense, by line, so that it can be found in a text editor.
QString parseDamage(const QByteArray &text, const QJsonParseError &error)
{
    // Answered first, because here the size is the trouble and a line number would tell nothing.
    if (error.error == QJsonParseError::DocumentTooLarge)
        return QStringLiteral("it is too large");
    const int line = int(text.left(error.offset).count('\n')) + 1;
    if (text.mid(error.offset).trimmed().isEmpty())
        return QStringLiteral("its text breaks off in line %1, before its end").arg(line);
    return QStringLiteral("its text is garbled in line %1").arg(line);
}

} // namespace

// The separator is only noted in the file, not applied to anything, so the caller has to pass the
// one the texts of the contents are written in. With a wrong one, a later reading in another
// locale would convert the wrong character or none.
QByteArray resultsFileText(const ResultsFileContents &contents, QChar decimalSeparator)
{
    const DocumentContents &d = contents.document;
    QJsonObject root;
    root[QStringLiteral("format")] = FormatName;
    root[QStringLiteral("version")] = ResultsFileVersion;
    root[QStringLiteral("decimalSeparator")] = QString(decimalSeparator);
    QJsonObject formula;
    formula[QStringLiteral("numerator")] = boolArray(d.formula.numerator);
    formula[QStringLiteral("denominator")] = boolArray(d.formula.denominator);
    formula[QStringLiteral("seriesShown")] = boolArray(d.formula.shown);
    root[QStringLiteral("formula")] = formula;
    root[QStringLiteral("settings")] = settingsObject(contents.settings);
    QJsonArray tables;
    for (int k = 0; k < ResultTableCount; ++k) {
        QJsonObject table;
        table[QStringLiteral("name")] = QLatin1String(TableNames[k]);
        QJsonArray header, columns;
        for (int c = 0; c < ResultColumnCount; ++c) {
            // A header is a grid of a single row, hence row 0. It is written with each table, and
            // the reader refuses a file in which the four differ.
            header.append(d.tables.headers[size_t(k)].text(c, 0));
            // The cells are grouped by column: columns[c][r] is the cell in column c and row r,
            // and the reader indexes them the same way.
            QJsonArray column;
            for (int r = 0; r < ResultRowCount; ++r)
                column.append(d.tables.values[size_t(k)].text(c, r));
            columns.append(column);
        }
        table[QStringLiteral("header")] = header;
        table[QStringLiteral("columns")] = columns;
        tables.append(table);
    }
    root[QStringLiteral("tables")] = tables;
    // A list without further order of its own: each record carries its table, column and row, so
    // the reader can place it.
    QJsonArray records;
    for (const auto &[cell, record] : d.records.records())
        records.append(recordObject(cell, record));
    root[QStringLiteral("records")] = records;
    // Files without measured stacks stay as they were before the structure table existed.
    if (!d.structure.empty()) {
        QJsonArray structure;
        for (const StructureRow &row : d.structure)
            structure.append(structureObject(row));
        root[QStringLiteral("structure")] = structure;
    }
    // The indented form puts each value on its own line, which is what makes the line number in
    // parseDamage's message useful.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Works from the outside in: JSON syntax, format name, version, separator, then the contents. The
// separator has to be known before the first number text is read. The contents are built in a
// local object, so a throw half way leaves the caller's results untouched.
ResultsFileContents readResultsFileText(const QByteArray &text, const QString &name, QChar decimalSeparator)
{
    const Reader in(name);
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (json.isNull())
        in.damaged(parseDamage(text, parseError));
    if (!json.isObject())
        in.damaged(QStringLiteral("it holds no object"));
    const QJsonObject root = json.object();
    // A missing key gives an undefined value, which differs from the name too, so one comparison
    // covers both a foreign JSON file and one without a format.
    if (root.value(QStringLiteral("format")) != FormatName)
        in.damaged(QStringLiteral("it names no Tessarine results format"));
    const int version = in.whole<int>(in.field(root, "version"), "version", 1);
    // Tested before any other key is looked up, as a newer format may have changed them; the user
    // then learns that the file is newer, not that it is damaged.
    if (version > ResultsFileVersion)
        throw Error(QStringLiteral("\"%1\" was saved by a newer version of Tessarine (results format %2); this "
                                   "version reads format %3. The results shown are kept.")
                        .arg(name)
                        .arg(version)
                        .arg(ResultsFileVersion));
    const QString separatorText = in.text(in.field(root, "decimalSeparator"), "decimalSeparator");
    // The size counts UTF-16 units, so a character that takes two of them is refused along with an
    // empty text; front below needs exactly one.
    if (separatorText.size() != 1)
        in.damaged(QStringLiteral("\"decimalSeparator\" is not one character"));
    // From is the separator the file was written in, to the one now in use. With a comma in the
    // file and a point now, "0,75" is shown as "0.75".
    const QChar from = separatorText.front(), to = decimalSeparator;

    ResultsFileContents contents;
    DocumentContents &d = contents.document;
    const QJsonObject formula = in.object(root, "formula");
    // The list must be exactly as long as the target, so that the loop neither runs past the list
    // nor leaves a flag unread.
    const auto flags = [&](const char *key, auto &out) {
        const QJsonArray array = in.array(in.field(formula, key), key, qsizetype(out.size()));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = in.flag(array[qsizetype(i)], key);
    };
    flags("numerator", d.formula.numerator);
    flags("denominator", d.formula.denominator);
    flags("seriesShown", d.formula.shown);

    const QJsonObject settings = in.object(root, "settings");
    SavedAnalysisSettings &s = contents.settings;
    s.detectionMode = in.whole<int>(in.field(settings, "detectionMode"), "detectionMode", 0, 2);
    // Here and for passItem, -1 is accepted besides the positions from 0 up; detectionMode has to
    // be 0, 1 or 2.
    s.channel = in.whole<int>(in.field(settings, "channel"), "channel", -1, 2);
    s.threshold = in.whole<int>(in.field(settings, "threshold"), "threshold", 0, 255);
    s.passItem = in.whole<int>(in.field(settings, "passItem"), "passItem", -1, 4);
    s.fixedSizes = in.flag(in.field(settings, "fixedSizes"), "fixedSizes");
    // Each slider within its range; the two are independent, so a lower bound above the upper one is
    // a state the window can be saved in (it counts nothing until one of them moves).
    s.lowerMaximum = in.whole<int>(in.field(settings, "lowerMaximum"), "lowerMaximum", 0, highestSliderPosition());
    // The maximum is read first because it is the limit for the position: with a maximum of 255, a
    // position of 255 passes and 256 is damage. The upper slider follows the same order.
    s.lowerPosition = in.whole<int>(in.field(settings, "lowerPosition"), "lowerPosition", 0, s.lowerMaximum);
    s.upperMaximum = in.whole<int>(in.field(settings, "upperMaximum"), "upperMaximum", 0, highestSliderPosition());
    s.upperPosition = in.whole<int>(in.field(settings, "upperPosition"), "upperPosition", 0, s.upperMaximum);
    // The mean-size boxes are kept as typed: a text that is no number is the user's, and the
    // fixed-size mode tells it when it reads the box.
    const QJsonArray means = in.array(in.field(settings, "meanSizes"), "meanSizes", 3);
    for (size_t i = 0; i < 3; ++i)
        s.meanSizes[i] = inSeparator(in.text(means[qsizetype(i)], "meanSizes"), from, to);

    const QJsonArray tables = in.array(in.field(root, "tables"), "tables", ResultTableCount);
    // Keeps the red header as the file spells it, before any change of separator, so the other
    // tables are compared like with like. This relies on the red table being read first.
    std::array<QString, ResultColumnCount> redHeader;
    for (int k = 0; k < ResultTableCount; ++k) {
        if (!tables[k].isObject())
            in.damaged(QStringLiteral("a table is not an object"));
        const QJsonObject table = tables[k].toObject();
        // The tables are taken by position and the name only confirms it, so a file with reordered
        // tables is refused rather than sorted.
        if (in.text(in.field(table, "name"), "name") != QLatin1String(TableNames[k]))
            in.damaged(QStringLiteral("the tables are not red, green, blue and fraction in that order"));
        const QJsonArray header = in.array(in.field(table, "header"), "header", ResultColumnCount);
        const QJsonArray columns = in.array(in.field(table, "columns"), "columns", ResultColumnCount);
        for (int c = 0; c < ResultColumnCount; ++c) {
            // The window takes a red header only as a number (or empty) and copies the row into the
            // other three at once.
            const QString headerText = in.text(header[c], "header");
            if (k == RedTable && !headerText.isEmpty() && !cellNumberIfAny(headerText, from))
                in.damaged(QStringLiteral("the header \"%1\" is not a number").arg(headerText));
            // The texts are compared, not their values: "1" and "1,0" count as different headers.
            if (k != RedTable && headerText != redHeader[size_t(c)])
                in.damaged(QStringLiteral("the header rows differ"));
            if (k == RedTable)
                redHeader[size_t(c)] = headerText;
            d.tables.headers[size_t(k)].setText(c, 0, inSeparator(headerText, from, to));
            // The cells may hold any text, unlike the red header; only the number of rows is
            // enforced, which keeps column[r] within the list.
            const QJsonArray column = in.array(columns[c], "columns", ResultRowCount);
            for (int r = 0; r < ResultRowCount; ++r)
                d.tables.values[size_t(k)].setText(c, r, inSeparator(in.text(column[r], "columns"), from, to));
        }
    }
    for (const QJsonValue value : in.array(in.field(root, "records"), "records")) {
        if (!value.isObject())
            in.damaged(QStringLiteral("a record is not an object"));
        TableCell cell;
        const CellProvenance record = readRecord(in, value.toObject(), cell, from, to);
        // Looked up before the record is stored, as a cell has at most one record; a second one
        // for the same cell is damage rather than a silent replacement.
        if (d.records.find(cell))
            in.damaged(QStringLiteral("two records are of the same cell (%1 table, column %2, row %3)")
                           .arg(QLatin1String(TableNames[cell.table]))
                           .arg(cell.column)
                           .arg(cell.row));
        d.records.record(cell, record);
    }
    // No key means no measured stacks, and the table stays empty. If the key is there it has to be
    // a list, so a null is refused. The rows keep the order of the file.
    if (const QJsonValue structure = root.value(QLatin1String("structure")); !structure.isUndefined())
        for (const QJsonValue value : in.array(structure, "structure")) {
            if (!value.isObject())
                in.damaged(QStringLiteral("a structure row is not an object"));
            d.structure.push_back(readStructureRow(in, value.toObject()));
        }
    return contents;
}

void saveResultsFile(const QString &path, const ResultsFileContents &contents, QChar decimalSeparator)
{
    // QSaveFile writes to a temporary file beside the target and replaces the target only on
    // commit. Leaving this function by a throw drops the temporary file, and the results saved
    // earlier stay as they were.
    QSaveFile file(path);
    // Builds the error only when called, so errorString tells of the step that has just failed.
    const auto failed = [&] {
        return Error(QStringLiteral("The results could not be saved to \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    const QByteArray text = resultsFileText(contents, decimalSeparator);
    // The order matters: commit is reached only if every byte was taken, so a short write, as on a
    // full disk, never replaces the old file. commit itself can fail as well and is reported the
    // same way.
    if (file.write(text) != text.size() || !file.commit())
        throw failed();
}

ResultsFileContents openResultsFile(const QString &path, QChar decimalSeparator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("\"%1\" could not be opened: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
    // A results file is a few hundred kilobytes; anything far larger is not one.
    constexpr qint64 Limit = qint64(64) << 20;
    // Asked before readAll, so that a huge file picked by mistake is not loaded into memory. The
    // limit is 64 MiB, 67108864 bytes, and a file of exactly that size is still read.
    if (file.size() > Limit)
        throw Error(QStringLiteral("\"%1\" is not a Tessarine results file, or it is damaged: it is too large.")
                        .arg(QDir::toNativeSeparators(path)));
    // The path in the platform's own notation serves as the name in every message about damage, as
    // in the two errors above.
    return readResultsFileText(file.readAll(), QDir::toNativeSeparators(path), decimalSeparator);
}

} // namespace tess
