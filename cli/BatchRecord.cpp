#include "BatchRecord.h"

#include <charconv>
#include <cmath>

namespace tess::cli {

std::string shortestNumber(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

namespace {

std::string number(double value)
{
    return shortestNumber(value);
}

} // namespace

std::string jsonString(const QString &text)
{
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

// The fields in their printed order: key, JSON text, CSV text.
struct Field {
    const char *key;
    std::string json;
    std::string csv;
};

std::vector<Field> fields(const BatchRecord &r)
{
    const auto optional = [](const auto &value, auto show) { return value ? show(*value) : std::string(); };
    const std::string cells = optional(r.cells, [](uint32_t v) { return std::to_string(v); });
    const std::string effective = optional(r.effectiveCells, number);
    std::vector<Field> out = {
        {"file", jsonString(r.file), csvField(r.file)},
        {"width", std::to_string(r.width), std::to_string(r.width)},
        {"height", std::to_string(r.height), std::to_string(r.height)},
        {"channel", jsonString(r.channel), r.channel.toStdString()},
        {"detected", std::to_string(r.detected), std::to_string(r.detected)},
        {"label_count", std::to_string(r.labelCount), std::to_string(r.labelCount)},
        {"min_cell_size", std::to_string(r.minCellSize), std::to_string(r.minCellSize)},
        {"max_cell_size", std::to_string(r.maxCellSize), std::to_string(r.maxCellSize)},
        {"cells", cells.empty() ? "null" : cells, cells},
        {"mean_cell_size", number(r.meanCellSize), number(r.meanCellSize)},
        {"effective_cells", effective.empty() ? "null" : effective, effective},
        {"mean_text", jsonString(r.meanText), csvField(r.meanText)},
        {"effective_text", jsonString(r.effectiveText), csvField(r.effectiveText)},
        {"table_text", jsonString(r.tableText), csvField(r.tableText)},
    };
    if (r.provenance) {
        const ProvenanceFields &p = *r.provenance;
        const std::string fixedMean = optional(p.fixedMean, number);
        const auto whole = [](auto value) { return std::to_string(value); };
        out.insert(out.end(), {
                                  {"path", jsonString(p.path), csvField(p.path)},
                                  {"mode", jsonString(p.mode), p.mode.toStdString()},
                                  {"threshold", whole(p.threshold), whole(p.threshold)},
                                  {"passes", whole(p.passes), whole(p.passes)},
                                  {"min_pos", whole(p.minPosition), whole(p.minPosition)},
                                  {"max_pos", whole(p.maxPosition), whole(p.maxPosition)},
                                  {"fixed_mean", fixedMean.empty() ? "null" : fixedMean, fixedMean},
                                  {"objects_below", whole(p.objectsBelow), whole(p.objectsBelow)},
                                  {"objects_above", whole(p.objectsAbove), whole(p.objectsAbove)},
                                  {"clump_pixels", whole(p.clumpPixels), whole(p.clumpPixels)},
                              });
        if (p.thresholdSource)
            out.push_back({"threshold_source", jsonString(*p.thresholdSource), p.thresholdSource->toStdString()});
        if (p.rangeSource)
            out.push_back({"range_source", jsonString(*p.rangeSource), p.rangeSource->toStdString()});
    }
    // JSON has no infinity: an infinite upper bound is null there and "inf" in CSV.
    const auto bound = [&](const std::optional<double> &v) -> Field {
        if (!v)
            return {"", "null", ""};
        if (std::isinf(*v))
            return {"", "null", "inf"};
        return {"", number(*v), number(*v)};
    };
    const std::pair<const char *, const std::optional<double> *> model[] = {
        {"effective_low", &r.effectiveLow},        {"effective_high", &r.effectiveHigh},
        {"single_cell_mean", &r.singleCellMean},   {"single_cell_mean_se", &r.singleCellMeanError},
        {"clump_pixel_share", &r.clumpPixelShare},
    };
    for (const auto &[key, value] : model) {
        Field f = bound(*value);
        f.key = key;
        out.push_back(std::move(f));
    }
    // A slice is a number, or "max" for the projection.
    bool wholeSlice = false;
    r.slice.toInt(&wholeSlice);
    const std::string slice = r.slice.toStdString();
    out.push_back({"slice", r.slice.isEmpty() ? "null" : wholeSlice ? slice : jsonString(r.slice), slice});
    out.push_back({"frame", r.frame.isEmpty() ? "null" : r.frame.toStdString(), r.frame.toStdString()});
    out.push_back({"channel_map", r.channelMap.isEmpty() ? "null" : jsonString(r.channelMap), csvField(r.channelMap)});
    const std::pair<const char *, const std::optional<double> *> calibrated[] = {
        {"pixel_size_um", &r.pixelSizeUm},
        {"mean_cell_size_um2", &r.meanCellSizeUm2},
        {"density_per_mm2", &r.densityPerMm2},
    };
    for (const auto &[key, value] : calibrated) {
        Field f = bound(*value);
        f.key = key;
        out.push_back(std::move(f));
    }
    if (r.channelFiles)
        out.push_back({"channel_files", r.channelFiles->isEmpty() ? "null" : jsonString(*r.channelFiles),
                       csvField(*r.channelFiles)});
    return out;
}

} // namespace

std::string csvField(const QString &text)
{
    const std::string s = text.toStdString();
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (const char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string jsonLine(const BatchRecord &record)
{
    std::string line = "{";
    for (const Field &f : fields(record)) {
        if (line.size() > 1)
            line += ",";
        line += "\"" + std::string(f.key) + "\":" + f.json;
    }
    if (record.acceptedSizes) {
        line += ",\"accepted_sizes\":[";
        for (size_t i = 0; i < record.acceptedSizes->size(); ++i)
            line += (i ? "," : "") + std::to_string((*record.acceptedSizes)[i]);
        line += "]";
    }
    return line + "}\n";
}

std::string csvHeader(bool withSizes, bool withProvenance, bool withSources, bool withChannelFiles)
{
    BatchRecord names;
    if (withChannelFiles)
        names.channelFiles = QString();
    if (withProvenance)
        names.provenance = ProvenanceFields{};
    if (withProvenance && withSources) {
        names.provenance->thresholdSource = QString();
        names.provenance->rangeSource = QString();
    }
    std::string line;
    for (const Field &f : fields(names))
        line += (line.empty() ? "" : ",") + std::string(f.key);
    return line + (withSizes ? ",accepted_sizes\n" : "\n");
}

std::string csvLine(const BatchRecord &record)
{
    std::string line;
    bool first = true;
    for (const Field &f : fields(record)) {
        line += (first ? "" : ",") + f.csv;
        first = false;
    }
    if (record.acceptedSizes) {
        line += ",";
        for (size_t i = 0; i < record.acceptedSizes->size(); ++i)
            line += (i ? " " : "") + std::to_string((*record.acceptedSizes)[i]);
    }
    return line + "\n";
}

} // namespace tess::cli
