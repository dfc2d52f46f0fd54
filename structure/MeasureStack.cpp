#include "MeasureStack.h"

#include "BitVolume.h"
#include "DetectSlice.h"
#include "StructureAccumulator.h"
#include "VoxelObjects.h"

#include "analysis/AnalyseImage.h"
#include "base/Error.h"
#include "intake/ImageIntake.h"

#include <QDir>

namespace tess {
namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

StructureParameters measureConnected(BitVolume &volume, VoxelSize voxel, bool objects)
{
    const uint64_t removed = keepConnectedToSubstratum(volume);
    StructureAccumulator kept(volume.width(), volume.height(), voxel);
    std::optional<VoxelObjects> labelled;
    if (objects)
        labelled.emplace(volume.width(), volume.height());
    std::vector<uint8_t> detected(size_t(volume.width()) * volume.height());
    for (uint32_t z = 0; z < volume.slices(); ++z) {
        volume.slice(z, detected.data());
        kept.addSlice(detected.data());
        if (labelled)
            labelled->addSlice(detected.data());
    }
    StructureParameters p = kept.result();
    p.removedVoxels = removed;
    if (labelled)
        p.objectVolumes = labelled->volumes();
    return p;
}

StackStructure measureStackStructure(const QString &path, const StructureSettings &settings, const Progress &progress)
{
    StackStructure out;
    out.facts = stackFacts(path);
    const PictureFacts &facts = out.facts;
    if (facts.slices < 2) {
        decodePicture(path); // a file that cannot be read is refused for what is wrong with it
        throw Error(QStringLiteral("\"%1\" is not a z-stack: it holds one slice, and the structure of a biofilm is "
                                   "measured over the slices of a stack (an ImageJ or OME-TIFF z-stack, or a TIFF "
                                   "of several pages).")
                        .arg(shownPath(path)));
    }
    if (settings.frame < 1 || settings.frame > facts.frames)
        throw Error(QStringLiteral("\"%1\" has no frame %2: it holds %3.")
                        .arg(shownPath(path))
                        .arg(settings.frame)
                        .arg(facts.frames));
    VoxelSize voxel;
    if (settings.zStepUm) {
        voxel.z = *settings.zStepUm;
        out.zStepSource = QStringLiteral("given");
    } else if (facts.sliceSpacingUm) {
        voxel.z = *facts.sliceSpacingUm;
        out.zStepSource = facts.sliceSpacingSource;
    } else {
        throw Error(QStringLiteral("\"%1\" does not tell the distance between its slices; give the distance between "
                                   "slices with --z-step (as 0.5um).")
                        .arg(shownPath(path)));
    }
    if (settings.pixelSizeUm) {
        voxel.x = voxel.y = *settings.pixelSizeUm;
        out.pixelSizeSource = QStringLiteral("given");
    } else if (facts.pixelWidthUm && facts.pixelHeightUm) {
        voxel.x = *facts.pixelWidthUm;
        voxel.y = *facts.pixelHeightUm;
        out.pixelSizeSource = facts.pixelSizeSource;
    } else {
        throw Error(QStringLiteral("\"%1\" does not tell the size of its pixels; give it with --pixel-size (as "
                                   "0.108um).")
                        .arg(shownPath(path)));
    }

    const auto slices = uint32_t(facts.slices);
    std::vector<StructureAccumulator> accumulators;
    std::vector<BitVolume> volumes;
    std::vector<VoxelObjects> labelled;
    std::vector<uint8_t> detected;
    uint32_t width = 0, height = 0;
    // In the colour-difference mode a grey stack detects nothing: all its measures would be 0.
    bool grey = settings.mode == DetectionMode::Difference;
    for (uint32_t z = 0; z < slices; ++z) {
        const DecodedPicture slice =
            decodePicture(path, StackChoice{StackChoice::Planes::Slice, int(z) + 1, settings.frame, settings.map});
        if (z == 0) {
            width = slice.rgb.width;
            height = slice.rgb.height;
            for (size_t c = 0; c < settings.channels.size(); ++c) {
                if (settings.connectedOnly)
                    volumes.emplace_back(width, height, slices);
                else
                    accumulators.emplace_back(width, height, voxel);
                if (settings.objects && !settings.connectedOnly)
                    labelled.emplace_back(width, height);
            }
        } else if (slice.rgb.width != width || slice.rgb.height != height) {
            throw Error(QStringLiteral("Slice %1 of \"%2\" is %3 x %4 pixels, unlike the slices below it (%5 x %6).")
                            .arg(z + 1)
                            .arg(shownPath(path))
                            .arg(slice.rgb.width)
                            .arg(slice.rgb.height)
                            .arg(width)
                            .arg(height));
        }
        grey = grey && isGrey(slice.rgb);
        for (size_t c = 0; c < settings.channels.size(); ++c) {
            detectSlice(slice.rgb, settings.mode, settings.channels[c], settings.threshold, detected);
            if (settings.connectedOnly)
                volumes[c].setSlice(z, detected.data());
            else
                accumulators[c].addSlice(detected.data());
            if (!labelled.empty())
                labelled[c].addSlice(detected.data());
        }
        report(progress, long(z), long(slices));
    }
    for (size_t c = 0; c < settings.channels.size(); ++c) {
        if (!settings.connectedOnly) {
            out.channels.push_back(accumulators[c].result());
            if (!labelled.empty())
                out.channels.back().objectVolumes = labelled[c].volumes();
            continue;
        }
        // The whole volume is read before any voxel is known to be joined to the substratum.
        StructureParameters p = measureConnected(volumes[c], voxel, settings.objects);
        volumes[c] = BitVolume(0, 0, 0); // its memory back before the next channel's copy
        out.channels.push_back(std::move(p));
    }
    if (grey)
        out.warning = greyInDifferenceModeNotice(path);
    return out;
}

} // namespace tess
