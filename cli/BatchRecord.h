#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tess::cli {

// What --provenance adds: the settings the image was analysed with and the objects the size range
// left out, as the window's "Analyses" sheet gives them.
struct ProvenanceFields {
    QString path; // absolute
    QString mode; // diff, single or sum
    int threshold = 0;
    int passes = 0;
    int minPosition = 0;
    int maxPosition = 0;
    std::optional<double> fixedMean;
    uint32_t objectsBelow = 0;
    uint32_t objectsAbove = 0;
    uint64_t clumpPixels = 0;
    // With --auto-threshold or --auto-range: where the threshold ("given", "triangle",
    // "triangle-merged-steps", "background+4sd" or "steady-objects") and the size range ("given" or
    // "suggested") came from.
    std::optional<QString> thresholdSource;
    std::optional<QString> rangeSource;
};

// The result of one image, as printed.
struct BatchRecord {
    QString file;
    uint32_t width = 0;
    uint32_t height = 0;
    QString channel;
    uint64_t detected = 0;
    uint32_t labelCount = 0;
    uint32_t minCellSize = 0;
    uint32_t maxCellSize = 0;
    std::optional<uint32_t> cells; // none in the fixed-size mode
    double meanCellSize = 0;
    std::optional<double> effectiveCells; // none when the mean is 0
    QString meanText;
    QString effectiveText;
    QString tableText;
    std::optional<ProvenanceFields> provenance;
    // The effective count's 95 % interval (the upper bound may be infinite), and of the size model: the
    // mean single-cell size, its standard error and the share of the objects' pixels in clumps. Printed
    // after every other field but the accepted sizes; empty (null) where there is none.
    std::optional<double> effectiveLow, effectiveHigh;
    std::optional<double> singleCellMean, singleCellMeanError, clumpPixelShare;
    // Of a stack: the slice read ("3", or "max" for the projection) and the frame, and the channels
    // read as red, green and blue ("2,1,0"); empty where the picture has none. Of a calibrated
    // picture: the width of a pixel, the mean cell size in square micrometres and the effective cells
    // per square millimetre of the picture; none where it is not calibrated.
    QString slice, frame, channelMap;
    std::optional<double> pixelSizeUm, meanCellSizeUm2, densityPerMm2;
    // With --pair-channels: the files put together, "red=sample_C1.tif;green=sample_C2.tif" (empty, null
    // in JSON, for a picture of one file). Printed after the fields above.
    std::optional<QString> channelFiles;
    std::optional<std::vector<uint32_t>> acceptedSizes;
};

// A JSON string of the text, quoted and escaped.
std::string jsonString(const QString &text);

// The shortest text that reads back as the same double; '.' whatever the locale.
std::string shortestNumber(double value);

// A CSV field: as it is, or quoted with doubled quotes when it holds a comma, quote or line break.
std::string csvField(const QString &text);

// The record as one line of JSON, keys in the order of the CSV columns.
std::string jsonLine(const BatchRecord &record);

// The CSV header and one CSV line of the record (empty fields for missing values; the provenance
// columns, when asked for, after table_text; channel_files, when asked for, after the size model's
// columns; the accepted sizes, when asked for, in a last column separated by blanks).
std::string csvHeader(bool withSizes, bool withProvenance = false, bool withSources = false,
                      bool withChannelFiles = false);
std::string csvLine(const BatchRecord &record);

} // namespace tess::cli
