// The loop that the commands working through files share: a drop and the re-analysis of values.
#include "Unit1.h"

#include "BatchProgress.h"
#include "CommandInput.h"

#include <QFileInfo>

namespace tess {

QCoro::Task<> TForm1::analyseBatch(int count, std::function<std::optional<BatchFile>(int k)> prepare,
                                   std::function<void(int k)> analysed, BatchOutcome &outcome)
{
    WorkingBitmaps bitmaps;
    const CommandInput noInput(this);
    const BatchProgress progress(this);
    for (int k = 0; k < count; ++k) {
        outcome.at = k;
        // Escape stops the batch between files: what was written stays, the rest is not analysed.
        if (CommandInput::stopRequested()) {
            outcome.stopped = k;
            outcome.closing = CommandInput::closeRequested();
            co_return;
        }
        progress.show(k, count);
        const std::optional<BatchFile> file = prepare(k);
        if (!file)
            continue;
        State.CurrentFileName = file->path;
        stackChoice = file->choice;
        QCoro::Task<bool> analysing = analyseFile(bitmaps, file->path, file->targets);
        if (!co_await analysing)
            outcome.unwritten << QFileInfo(file->path).fileName();
        if (!bitmaps.PictureWarning.isEmpty())
            outcome.pictureWarnings << bitmaps.PictureWarning;
        if (analysed)
            analysed(k);
    }
    outcome.at = count;
}

} // namespace tess
