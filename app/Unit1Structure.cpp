// The biofilm structure of dropped z-stacks: measured by the structure engine, kept in the results
// document's structure table and shown in a window of its own.
#include "BatchProgress.h"
#include "CGauge.h"
#include "CommandInput.h"
#include "DropChannels.h"
#include "StructureView.h"
#include "Unit1.h"

#include "results/NameTable.h"

#include "analysis/Error.h"
#include "intake/ImageIntake.h"
#include "structure/MeasureStack.h"

#include <QDir>
#include <QFileInfo>

#include <new>

namespace tess {

namespace {

// The engine tells a missing voxel size with the batch command's options; the window has no z step
// to give, and takes the pixel size from its size view.
void requireVoxelSize(const QString &path, const PictureFacts &facts, bool pixelSizeGiven)
{
    const QString name = QDir::toNativeSeparators(path);
    // A picture of one slice passes both checks. A typed pixel size does not help here, as it says
    // nothing of the distance between slices.
    if (facts.slices > 1 && !facts.sliceSpacingUm)
        throw Error(QStringLiteral("\"%1\" does not tell the distance between its slices, so its structure cannot be "
                                   "measured in micrometres. Save the stack with its voxel depth, or measure it with "
                                   "tessarine-cli --structure --z-step (as 0.5um).")
                        .arg(name));
    // Width and height are both needed from the file, unless a typed pixel size stands for them.
    if (facts.slices > 1 && !pixelSizeGiven && !(facts.pixelWidthUm && facts.pixelHeightUm))
        throw Error(QStringLiteral("\"%1\" does not tell the size of its pixels, so its structure cannot be measured "
                                   "in micrometres. Type the pixel size in the size distribution view and drop the "
                                   "stack again.")
                        .arg(name));
}

// Makes the table row of one channel of one stack. The voxel size comes from the measured
// parameters, its sources from the stack, and the mode, threshold and frame from the settings, so
// the row records how its values were obtained.
StructureRow structureRow(const QString &path, const QString &channel, const StructureSettings &settings,
                          const StackStructure &stack, const StructureParameters &p)
{
    StructureRow r;
    r.mode = QString::fromLatin1(namesOf(settings.mode).option);
    r.threshold = settings.threshold;
    r.frame = settings.frame;
    r.pixelWidthUm = p.voxel.x;
    r.pixelHeightUm = p.voxel.y;
    r.pixelSizeSource = stack.pixelSizeSource;
    r.zStepSource = stack.zStepSource;
    // The absolute path keeps the row independent of the working directory.
    r.file = QFileInfo(path).absoluteFilePath();
    r.channel = channel;
    r.slices = p.slices;
    r.zStepUm = p.voxel.z;
    r.biovolumeUm3 = p.biovolume;
    r.biomassUm3PerUm2 = p.biomass;
    r.meanThicknessUm = p.meanThickness;
    r.maxThicknessUm = p.maxThickness;
    r.roughness = p.roughness;
    r.substratumCoverage = p.substratumCoverage;
    r.surfaceToBiovolumePerUm = p.surfaceToBiovolume;
    return r;
}

} // namespace

void TForm1::buildStructureView()
{
    structureView = new StructureView(this);
    // The table follows the document: a drop, an undo or redo, an opened file.
    connect(&Document, &ResultsDocument::structureRowsChanged, this, [this] {
        const StructureRows &rows = Document.structureRows();
        structureView->showRows(rows, decimalSeparator());
        // An undo that takes away the last row also closes the window.
        if (rows.empty())
            structureView->hide();
        else
            structureView->showBeside(this);
    });
}

// Measures the stacks one after another on the engine and adds their rows to the document. One
// file's failure does not stop the others; failures are collected and thrown together at the end.
// The paths are taken by value because the coroutine still needs them after it has been suspended.
QCoro::Task<> TForm1::measureStructure(QStringList paths)
{
    StructureSettings settings;
    // Drops any default channels, so that only the chosen ones are measured. channelWords is
    // filled in step with the list, as the loop below uses one index for both.
    settings.channels.clear();
    QStringList channelWords;
    for (const std::optional<Channel> channel : dropChannels->channels())
        if (channel) {
            settings.channels.push_back(*channel);
            channelWords << QString::fromLatin1(namesOf(*channel).word);
        }
    if (settings.channels.empty())
        throw Error(QStringLiteral("No channel is chosen under \"Now count ...\", and the structure of a stack is "
                                   "measured for the channels a drop counts. Choose a channel and drop the stacks "
                                   "again."));
    // front() needs the check above. The mode and threshold read with the first channel apply to
    // all the channels.
    const AnalysisSettings analysis = readSettings(settings.channels.front());
    settings.mode = analysis.mode;
    settings.threshold = analysis.threshold;
    settings.frame = stackChoice.frame;
    settings.map = stackChoice.map;
    // The stack on show is read as a picture again, as the drop did not change it.
    stackChoice.structure = false;
    settings.pixelSizeUm = givenPixelSizeUm;
    const Progress gauge = engineProgress();

    // One step spans the whole drop, however many files it has.
    AnalysisStep step(Document, QStringLiteral("Drop of %1 file(s)").arg(paths.size()));
    const CommandInput noInput(this);
    const BatchProgress progress(this);
    QStringList failures, leftOut, warnings;
    for (int k = 0; k < paths.size(); ++k) {
        // Looked at only between files, so a stack being measured is completed. With five paths
        // and a stop seen at k = 2, the first two keep their rows and three are reported as left
        // out.
        if (CommandInput::stopRequested()) {
            leftOut = paths.mid(k);
            break;
        }
        progress.show(k, int(paths.size()));
        const QString &path = paths[k];
        try {
            // Checked before the engine starts, so a stack without a voxel size is refused without
            // being measured.
            requireVoxelSize(path, stackFacts(path), settings.pixelSizeUm.has_value());
            StackStructure measured;
            // The work refers to locals by reference; they stay alive because the coroutine waits
            // for it below before leaving their scope.
            std::function<void()> work = [&] { measured = measureStackStructure(path, settings, gauge); };
            QCoro::Task<> running = engine.run(std::move(work));
            co_await running;
            StructureRows rows;
            std::vector<StackChannelStructure> shown;
            // measured.channels is read in the order of settings.channels. The rows are added only
            // after all channels are done, so a file that fails in measuring adds none.
            for (size_t c = 0; c < settings.channels.size(); ++c) {
                rows.push_back(
                    structureRow(path, channelWords[qsizetype(c)], settings, measured, measured.channels[c]));
                shown.push_back({channelWords[qsizetype(c)], measured.channels[c]});
            }
            Document.addStructureRows(rows);
            if (!measured.warning.isEmpty())
                warnings << measured.warning;
            structureView->showStack(path, shown);
        } catch (const Error &e) {
            failures << e.message();
        } catch (const std::bad_alloc &) {
            // This exception does not say which file it came from, so the path is added.
            failures << QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), outOfMemoryMessage());
        }
    }
    CGauge1->setProgress(CGauge1->maxValue());
    progress.finish();
    // Closed before the throw below, so the rows of the files that succeeded stay in a finished
    // step.
    step.finish();
    // The rows may come from earlier drops, so the window can come up even if this drop added
    // none.
    if (!Document.structureRows().empty()) {
        structureView->showBeside(this);
        structureView->raise();
    }
    if (!leftOut.isEmpty())
        failures << QStringLiteral("The measuring was stopped with Escape; %1 file(s) were not measured.")
                        .arg(leftOut.size());
    // The user gets one message: with any failure the warnings are appended to the error, and only
    // without one do they appear as a notice.
    if (!failures.isEmpty())
        throw Error((failures + warnings).join(QStringLiteral("\n\n")));
    if (!warnings.isEmpty())
        dialogs().showNotice(warnings.join(QStringLiteral("\n\n")));
}

} // namespace tess
