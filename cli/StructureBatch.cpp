#include "BatchCommand.h"
#include "OrderedBatch.h"
#include "OutputCheck.h"
#include "StructureRecord.h"

#include "analysis/Error.h"
#include "intake/ImageIntake.h"
#include "results/NameTable.h"
#include "structure/MeasureStack.h"
#include "structure/ThicknessMapPicture.h"

#include <QDir>

namespace tess::cli {

int runStructureBatch(const BatchOptions &options, std::ostream &out, std::ostream &err)
{
    if (!options.json)
        out << structureCsvHeader(options.cells3d, options.cells3d && options.sizes);
    requireWritten(out, "the records to standard output");
    StructureSettings settings;
    settings.mode = options.analysis.mode;
    settings.threshold = options.analysis.threshold;
    settings.channels = options.channels;
    settings.frame = options.stack.frame;
    settings.map = options.stack.map;
    settings.zStepUm = options.zStepUm;
    settings.pixelSizeUm = options.pixelSizeUm;
    settings.connectedOnly = options.connectedVolume;
    settings.objects = options.cells3d;

    const AnalyseFile analyse = [&](const QString &file, const SizeSliders &before, BatchWorker &) {
        // The sliders go on as the order of the files foretells them from the headers; a structure
        // never moves them, but the shared ordering re-runs a file whose sliders differ.
        FileOutcome outcome{{}, {}, before, {}};
        if (const QSize size = pictureHeaderSize(file); size.isValid()) {
            AnalysisState sized;
            sized.ImageWidth = uint32_t(size.width());
            sized.ImageHeight = uint32_t(size.height());
            UpdateSizeScale(sized, outcome.after.lower, outcome.after.upper);
        }
        const std::string shown = shownText(file).toStdString();
        StackStructure structure;
        try {
            structure = measureStackStructure(file, settings);
        } catch (const Error &e) {
            outcome.error = "tessarine-cli: " + shown + ": " + e.message().toStdString() + "\n";
            return outcome;
        } catch (const std::bad_alloc &) {
            outcome.error = "tessarine-cli: " + shown + ": " + outOfMemoryMessage().toStdString() + "\n";
            outcome.outOfMemory = true;
            return outcome;
        }
        if (!structure.warning.isEmpty())
            outcome.warning += "tessarine-cli: warning: " + structure.warning.toStdString() + "\n";
        for (size_t c = 0; c < options.channels.size(); ++c) {
            StructureRecord r;
            r.file = shownText(file);
            r.channel = QString::fromLatin1(namesOf(options.channels[c]).word);
            r.frame = QString::number(settings.frame);
            r.mode = QString::fromLatin1(namesOf(settings.mode).option);
            r.threshold = settings.threshold;
            r.connectedVolume = settings.connectedOnly;
            r.zStepSource = structure.zStepSource;
            r.pixelSizeSource = structure.pixelSizeSource;
            r.parameters = std::move(structure.channels[c]);
            if (options.cells3d) {
                r.cells = cellsInVolume(r.parameters.objectVolumes, r.parameters.voxels, options.cellVoxels);
                r.objectVoxels = options.sizes;
                if (!r.cells->failure.isEmpty())
                    outcome.warning += "tessarine-cli: warning: " + shown + ": " + r.channel.toStdString() +
                                       ": no single-cell range suggested (" + r.cells->failure.toStdString() +
                                       "); no cells counted in 3-D. Give --cell-voxels.\n";
            }
            if (!options.thicknessMaps.isEmpty()) {
                const QString target = QDir(options.thicknessMaps).filePath(thicknessMapFileName(file, r.channel));
                const QString failure = writePictureFile(target, thicknessMapPicture(r.parameters));
                if (!failure.isEmpty())
                    outcome.outputError += "tessarine-cli: " + shown + ": cannot write the thickness map " +
                                           shownText(target).toStdString() + ": " + failure.toStdString() + "\n";
            }
            outcome.record += options.json ? structureJsonLine(r) : structureCsvLine(r);
        }
        return outcome;
    };
    const SizeSliders start{PlainSlider(255, 0), PlainSlider(255, 255)};
    const int jobs = options.jobs > 0 ? options.jobs : defaultJobs();
    const BatchProgress quiet{[](qsizetype) {}, [] {}};
    return runInOrder(options.images, start, jobs, analyse, out, err, quiet);
}

} // namespace tess::cli
