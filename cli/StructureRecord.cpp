#include "StructureRecord.h"

#include "BatchRecord.h"

#include <cmath>
#include <vector>

namespace tess::cli {
namespace {

// The fields in their printed order: key, JSON text, CSV text.
struct Field {
    const char *key;
    std::string json;
    std::string csv;
};

Field text(const char *key, const QString &value)
{
    return {key, jsonString(value), csvField(value)};
}

Field plain(const char *key, const std::string &value)
{
    return {key, value, value};
}

Field optionalNumber(const char *key, const std::optional<double> &value)
{
    return value ? plain(key, shortestNumber(*value)) : Field{key, "null", ""};
}

std::vector<Field> fields(const StructureRecord &r)
{
    const StructureParameters &p = r.parameters;
    std::string jsonLayers = "[", csvLayers;
    for (size_t k = 0; k < p.layerArea.size(); ++k) {
        const std::string area = shortestNumber(p.layerArea[k]);
        jsonLayers += (k ? "," : "") + area;
        csvLayers += (k ? " " : "") + area;
    }
    jsonLayers += "]";
    return {
        text("file", r.file),
        text("channel", r.channel),
        plain("width", std::to_string(p.width)),
        plain("height", std::to_string(p.height)),
        plain("slices", std::to_string(p.slices)),
        text("frame", r.frame),
        text("mode", r.mode),
        plain("threshold", std::to_string(r.threshold)),
        plain("pixel_width_um", shortestNumber(p.voxel.x)),
        plain("pixel_height_um", shortestNumber(p.voxel.y)),
        plain("z_step_um", shortestNumber(p.voxel.z)),
        text("pixel_size_source", r.pixelSizeSource),
        text("z_step_source", r.zStepSource),
        plain("connected_volume", r.connectedVolume ? "1" : "0"),
        plain("voxels", std::to_string(p.voxels)),
        plain("removed_voxels", std::to_string(p.removedVoxels)),
        plain("biovolume_um3", shortestNumber(p.biovolume)),
        plain("biomass_um3_per_um2", shortestNumber(p.biomass)),
        plain("mean_thickness_um", shortestNumber(p.meanThickness)),
        plain("max_thickness_um", shortestNumber(p.maxThickness)),
        optionalNumber("roughness", p.roughness),
        plain("substratum_coverage", shortestNumber(p.substratumCoverage)),
        plain("surface_um2", shortestNumber(p.surface)),
        optionalNumber("surface_to_biovolume_per_um", p.surfaceToBiovolume),
        {"layer_area_um2", jsonLayers, csvLayers},
    };
}

// The cells in 3-D: objects, the single-cell range and where it came from, the cells inside it, their
// mean volume, and the effective count with its interval.
void addCells(std::vector<Field> &out, const StructureRecord &r, bool withObjectVoxels)
{
    const VolumeCells c = r.cells.value_or(VolumeCells{});
    const double voxelVolume = r.parameters.voxel.x * r.parameters.voxel.y * r.parameters.voxel.z;
    const auto whole = [](const char *key, const std::optional<uint64_t> &v) {
        return v ? plain(key, std::to_string(*v)) : Field{key, "null", ""};
    };
    const std::optional<double> meanVolume =
        c.meanCellVoxels ? std::optional<double>(*c.meanCellVoxels * voxelVolume) : std::nullopt;
    std::optional<double> low, high;
    if (c.interval) {
        low = c.interval->low;
        if (std::isfinite(c.interval->high))
            high = c.interval->high;
    }
    out.push_back(plain("objects", std::to_string(c.objects)));
    out.push_back(whole("single_cell_min_voxels", c.minVoxels));
    out.push_back(whole("single_cell_max_voxels", c.maxVoxels));
    out.push_back(text("range_source", c.rangeSource));
    out.push_back(plain("cells", std::to_string(c.cells)));
    out.push_back(optionalNumber("mean_cell_voxels", c.meanCellVoxels));
    out.push_back(optionalNumber("mean_cell_volume_um3", meanVolume));
    out.push_back(optionalNumber("effective_cells", c.effectiveCells));
    out.push_back(optionalNumber("effective_low", low));
    out.push_back(optionalNumber("effective_high", high));
    if (withObjectVoxels) {
        std::string json = "[", csv;
        const std::vector<uint64_t> &v = r.parameters.objectVolumes;
        for (size_t k = 0; k < v.size(); ++k) {
            json += (k ? "," : "") + std::to_string(v[k]);
            csv += (k ? " " : "") + std::to_string(v[k]);
        }
        out.push_back({"object_voxels", json + "]", csv});
    }
}

std::vector<Field> allFields(const StructureRecord &r, bool withCells, bool withObjectVoxels)
{
    std::vector<Field> out = fields(r);
    if (withCells)
        addCells(out, r, withObjectVoxels);
    return out;
}

} // namespace

std::string structureCsvHeader(bool withCells, bool withObjectVoxels)
{
    std::string line;
    for (const Field &f : allFields({}, withCells, withObjectVoxels))
        line += (line.empty() ? "" : ",") + std::string(f.key);
    return line + "\n";
}

std::string structureCsvLine(const StructureRecord &record)
{
    std::string line;
    bool first = true;
    for (const Field &f : allFields(record, record.cells.has_value(), record.objectVoxels)) {
        line += (first ? "" : ",") + f.csv;
        first = false;
    }
    return line + "\n";
}

std::string structureJsonLine(const StructureRecord &record)
{
    std::string line = "{";
    bool first = true;
    for (const Field &f : allFields(record, record.cells.has_value(), record.objectVoxels)) {
        line += (first ? "\"" : ",\"") + std::string(f.key) + "\":" + f.json;
        first = false;
    }
    return line + "}\n";
}

} // namespace tess::cli
