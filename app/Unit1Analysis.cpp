// The analysis commands of the window: the batch analysis of a drop, re-analysis, re-application of
// the size range, manual exclusion, and the controls they read and write.
#include "Unit1.h"

#include "AnalysisControls.h"
#include "CGauge.h"
#include "CommandInput.h"
#include "DesignControls.h"
#include "DropChannels.h"
#include "DropTargetQuestion.h"
#include "EngineWorker.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "NoticeList.h"
#include "PairChannelsQuestion.h"
#include "RadioGroup.h"
#include "RecountTargetQuestion.h"
#include "ResultsGrid.h"
#include "SizeDistributionView.h"
#include "SliceSelector.h"
#include "TrackBarSlider.h"

#include "analysis/Error.h"
#include "analysis/LoadWorkingImage.h"
#include "analysis/MarkCell.h"
#include "analysis/ObjectsOutsideRange.h"
#include "analysis/RasterImages.h"
#include "analysis/ReapplyCellRange.h"
#include "analysis/RecomputeStatistics.h"
#include "analysis/SizeScale.h"
#include "intake/ImageIntake.h"

#include "results/CalibratedSizes.h"
#include "results/CellProvenance.h"
#include "results/NameTable.h"
#include "results/NumberText.h"
#include "results/StatisticsTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <utility>

namespace tess {

TForm1::ChannelControls TForm1::channelControls(Channel channel) const
{
    switch (channel) {
    case Channel::Red:
        return {Edit5, Edit6, Edit7, Edit8, grid(RedTable)};
    case Channel::Green:
        return {Edit1, Edit2, Edit3, Edit4, grid(GreenTable)};
    case Channel::Blue:
        break;
    }
    return {Edit12, Edit13, Edit14, Edit15, grid(BlueTable)};
}

QChar TForm1::decimalSeparator() const
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

std::optional<Channel> TForm1::chosenChannel() const
{
    return channelOfItem(RadioGroup2->itemIndex());
}

AnalysisSettings TForm1::readSettings(std::optional<Channel> channel) const
{
    AnalysisSettings settings = analysisSettings(settingsControls->read(), channel, decimalSeparator());
    if (takenThreshold && takenThreshold->first == settings.threshold)
        settings.thresholdSource = takenThreshold->second;
    settings.suggestThreshold = true;
    // The views keep the labels as detected and apply the range when a command needs it (LabelViews).
    settings.keepUnfilteredLabels = false;
    settings.filterLabels = false;
    return settings;
}

void TForm1::showLabels()
{
    Image2->setPicture(Labels.shownPicture(State.LabelSizes, LargestViewPicture));
    Image2->repaint();
}

TableCell TForm1::writeCell(Channel channel, int rowOffset) const
{
    const ResultsGrid *grid = channelControls(channel).grid;
    return {ResultTable(int(channel)), grid->currentColumn(), grid->currentRow() + rowOffset};
}

bool TForm1::showStatistics(const ChannelStatistics &statistics, const std::vector<TableCell> &cells)
{
    if (!statistics.ran)
        return true;
    const ChannelControls controls = channelControls(statistics.channel);
    const StatisticsTexts texts = statisticsTexts(statistics, decimalSeparator());
    const auto show = [](QLineEdit *edit, const std::optional<QString> &text) {
        if (text)
            design::showNumber(edit, *text);
    };
    show(controls.total, texts.totalText);
    show(controls.count, texts.countText);
    show(controls.mean, texts.meanText);
    show(controls.effective, texts.effectiveText);
    lastInterval = statistics.interval;
    if (texts.effectiveText)
        controls.effective->setToolTip(
            effectiveCountToolTip(*texts.effectiveText, statistics, State.SizeFit, decimalSeparator()) +
            QLatin1Char('\n') +
            calibratedSizesLine(statistics.meanCellSize.value_or(0),
                                statistics.effectiveCells ? std::optional<double>(double(*statistics.effectiveCells))
                                                          : std::nullopt,
                                State.ImageWidth, State.ImageHeight, Provenance.pictureOnShow().pixelWidthUm,
                                Provenance.pictureOnShow().pixelHeightUm, decimalSeparator()));
    if (statistics.filtered)
        showLabels();
    std::vector<TableCell> inside;
    for (const TableCell &cell : cells)
        if (const ResultsGrid *g = grid(cell.table);
            cell.column >= 0 && cell.row >= 0 && cell.column < g->columnCount() && cell.row < g->rowCount())
            inside.push_back(cell);
    const std::optional<CellProvenance> record =
        Provenance.statisticsShown(State, statistics, decimalSeparator(), TrackBar2->value(), TrackBar3->value(),
                                   texts.tableText && !inside.empty());
    if (!texts.tableText) {
        // A picture without a count writes nothing, which would otherwise look like success.
        const QString reason = statistics.counted ? noCountReason(State, statistics.cellCount)
                                                  : QStringLiteral("the mean cell size is 0, so there is no "
                                                                   "effective count");
        uncounted << QStringLiteral("%1: %2").arg(QFileInfo(State.CurrentFileName).fileName(), reason);
        return true;
    }
    for (const TableCell &cell : inside)
        Document.writeAnalysisValue(cell, *texts.tableText, *record);
    return inside.size() == cells.size();
}

std::optional<int> TForm1::askDropTarget(int fileCount, const std::vector<std::optional<Channel>> &channels,
                                         std::optional<Channel> positionChannel) const
{
    std::vector<DropTable> tables;
    for (const std::optional<Channel> channel : channels)
        if (channel)
            tables.push_back(
                {&Document.tables().values[size_t(*channel)], QString::fromLatin1(namesOf(*channel).word)});
    if (tables.empty() || !positionChannel)
        return 0;
    const TableCell at = writeCell(*positionChannel, 0);
    return DropTargetQuestion(dialogs(), tables, at.column, at.row, fileCount);
}

std::optional<TableCell> TForm1::askRecountTarget(const QString &fileOnShow) const
{
    const std::optional<Channel> channel = chosenChannel();
    if (!channel)
        return TableCell{}; // no channel: nothing is written
    const ResultsGrid *grid = channelControls(*channel).grid;
    const TableCell selected{ResultTable(int(*channel)), grid->currentColumn(), grid->currentRow()};
    if (selected.column < 0 || selected.row < 0)
        return selected;
    return RecountTargetQuestion(dialogs(), recountTarget(Document.tables(), Document.records(), selected, fileOnShow),
                                 QString::fromLatin1(namesOf(*channel).word));
}

namespace {
// A size slider's state copied for the engine's thread, and put back on the slider afterwards (its
// own announcement of a change then runs on the window's thread).
PlainSlider plainCopy(const QSlider *slider)
{
    return PlainSlider(slider->maximum(), slider->value(), slider->tickInterval());
}

void putBack(const PlainSlider &plain, QSlider *slider)
{
    TrackBarSlider bar(slider);
    bar.setMaximum(plain.maximum());
    bar.setFrequency(plain.frequency());
    bar.setPosition(plain.position());
}
} // namespace

Progress TForm1::engineProgress()
{
    return [this, sincePosted = QElapsedTimer()](int position, int maximum) mutable {
        if (engine.abandoned())
            throw Error(QStringLiteral("The analysis was abandoned as the window closed."));
        if (sincePosted.isValid() && sincePosted.elapsed() < 16)
            return;
        sincePosted.start();
        QMetaObject::invokeMethod(
            CGauge1,
            [gauge = CGauge1, position, maximum] {
                gauge->setMaxValue(maximum);
                gauge->setProgress(position);
            },
            Qt::QueuedConnection);
    };
}

QCoro::Task<> TForm1::runWithSliders(std::function<void(SizeSlider &lower, SizeSlider &upper)> work)
{
    PlainSlider lower = plainCopy(TrackBar2), upper = plainCopy(TrackBar3);
    std::function<void()> onEngine = [&] { work(lower, upper); };
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = engine.run(std::move(onEngine));
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    putBack(lower, TrackBar2);
    putBack(upper, TrackBar3);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> TForm1::analyseFile(WorkingBitmaps &bitmaps, QString path, std::vector<ChannelTarget> targets)
{
    // The stages run on the engine's thread: what they show is posted to the window's thread, the
    // gauge at most once a frame.
    AnalysisHooks hooks;
    hooks.progress = engineProgress();
    hooks.thresholded = [this, &bitmaps] {
        QMetaObject::invokeMethod(
            this,
            [this, picture = bitmaps.Picture, rgb = rgbImage(bitmaps.RgbBitmap, LargestViewPicture)] {
                Image4->setPicture(picture);
                Image1->setPicture(rgb);
                // The hint lies over Image1's lower edge: with a picture on show it would cover part of it.
                Label1->hide();
                Image1->repaint();
            },
            Qt::QueuedConnection);
        // The stages after this one read only the labels: the image's memory goes at once.
        bitmaps.RgbBitmap = RgbRaster();
    };
    const CommandInput noInput(this);
    image2Note->hide();
    // The picture as decoded, kept while further channels of the file are still to come: detection
    // thresholds the working picture in place.
    RgbRaster decoded;
    bool fits = true;
    for (size_t i = 0; i < targets.size(); ++i) {
        const AnalysisSettings settings = readSettings(targets[i].channel);
        const bool more = i + 1 < targets.size();
        if (settings.channel)
            thresholdFor =
                QStringLiteral("%1, %2").arg(channelName(*settings.channel), detectionModeName(settings.mode));
        ChannelStatistics statistics;
        // The views take the labels over; the next analysis makes new ones in the working bitmaps. From
        // then on the picture they come from is the one on show, also when a later stage fails: the
        // range and recount commands count these labels and their records name this file.
        const auto keepRasters = [&] {
            if (!statistics.ran)
                return;
            if (statistics.filtered)
                Labels.analysed(std::move(bitmaps.LabelBitmap), State);
            else
                Labels.keptOnly(std::move(bitmaps.LabelBitmap));
            Provenance.imageAnalysed(path, settings, calibrated(bitmaps.PictureFacts));
            sliceSelector->showPicture(bitmaps.PictureFacts);
        };
        try {
            std::function<void(SizeSlider &, SizeSlider &)> work = [&, single = targets.size() == 1, first = i == 0,
                                                                    choice = stackChoice](SizeSlider &lower,
                                                                                          SizeSlider &upper) {
                if (single) {
                    AnalyseImage(State, bitmaps, path, settings, lower, upper, hooks, statistics, choice);
                    return;
                }
                if (first) {
                    State.resetImageCounters();
                    LoadWorkingImage(State, bitmaps, path, choice);
                    decoded = bitmaps.RgbBitmap;
                } else {
                    ReloadWorkingImage(State, bitmaps, more ? decoded : std::move(decoded));
                }
                AnalyseLoadedImage(State, bitmaps, settings, lower, upper, hooks, statistics);
            };
            // No temporaries inside a co_await: GCC 12 mishandles their lifetimes.
            QCoro::Task<> running = runWithSliders(std::move(work));
            co_await running;
        } catch (...) {
            // A stage that fails after the statistics began leaves what it made on show, e.g. the total.
            keepRasters();
            showStatistics(statistics, targets[i].cells);
            throw;
        }
        keepRasters();
        // The picture on show now has the pixel size last typed, if any: the note about it is done.
        SizeView->setPixelSizeNote(QString());
        fits = showStatistics(statistics, targets[i].cells) && fits;
    }
    // The stages report the row or column they finished before the last one: the file is done.
    CGauge1->setProgress(CGauge1->maxValue());
    co_return fits;
}

namespace {
QString stoppedBatchNotice(const QStringList &leftOut, bool closing)
{
    return QStringLiteral("The batch was stopped %1. %2 file(s) were not analysed:\n%3")
        .arg(closing ? QStringLiteral("as the window was closed") : QStringLiteral("with Escape"))
        .arg(leftOut.size())
        .arg(shortList(fileNames(leftOut)));
}
} // namespace

QCoro::Task<> TForm1::WMDropFiles(QStringList files)
{
    // Channel files become one picture per group when the user wants them so.
    const QStringList paths = PairChannelsQuestion(dialogs(), files);
    // One channel as designed, or every ticked one into its own table at the rows of the position
    // taken from the grid of the channel chosen under "Now count ..." (the first counted one when
    // none is chosen).
    const std::vector<std::optional<Channel>> channels = dropChannels->channels();
    const std::optional<Channel> chosen = chosenChannel();
    const std::optional<Channel> positionChannel = chosen ? chosen : channels.front();
    // Filled cells are not written over without asking; the selected cell does not move.
    const std::optional<int> firstRow = askDropTarget(int(paths.size()), channels, positionChannel);
    if (!firstRow)
        co_return;
    // Stacks are read as the user answers once for the drop, asked with the first stack's extent.
    stackChoice = StackChoice{};
    for (const QString &path : paths) {
        const PictureFacts facts = stackFacts(path);
        if (facts.channels * facts.slices * facts.frames <= 1)
            continue;
        const std::optional<StackChoice> choice = dialogs().askStackChoice(path, facts);
        if (!choice)
            co_return;
        stackChoice = *choice;
        break;
    }
    if (stackChoice.structure) {
        QCoro::Task<> measuring = measureStructure(paths);
        co_await measuring;
        co_return;
    }
    // Other pictures have suggestions of their own.
    takenThreshold.reset();
    Provenance.beginCommand(AnalysisCommand::Batch);
    uncounted.clear();
    // The whole drop is one step of the undo history; an error keeps what was written, refreshed.
    AnalysisStep step(Document, QStringLiteral("Drop of %1 file(s)").arg(paths.size()));
    // Results below the table's last row would otherwise be lost without a word, also when an error
    // ends the batch before its last file.
    BatchOutcome outcome;
    const auto notice = [&] {
        return QStringLiteral("%1 result(s) did not fit below the selected row of the table and were not "
                              "written:\n%2\nSelect another cell and analyse these files again.")
            .arg(outcome.unwritten.size())
            .arg(shortList(outcome.unwritten));
    };
    // Every channel's value of file k goes to the same place in its own table (none without a position).
    const auto file = [&, choice = stackChoice](int k) {
        const TableCell at = positionChannel ? writeCell(*positionChannel, *firstRow + k) : TableCell{RedTable, -1, -1};
        BatchFile dropped{paths[k], choice, {}};
        for (const std::optional<Channel> channel : channels) {
            dropped.targets.push_back({channel, {}});
            if (channel)
                dropped.targets.back().cells.push_back({ResultTable(int(*channel)), at.column, at.row});
        }
        return std::optional<BatchFile>(std::move(dropped));
    };
    try {
        QCoro::Task<> analysing = analyseBatch(int(paths.size()), file, {}, outcome);
        co_await analysing;
    } catch (const Error &e) {
        if (outcome.unwritten.isEmpty() && outcome.pictureWarnings.isEmpty())
            throw;
        QStringList parts{e.message()};
        if (!outcome.unwritten.isEmpty())
            parts << notice();
        if (!outcome.pictureWarnings.isEmpty())
            parts << shortList(outcome.pictureWarnings, QStringLiteral("\n\n"));
        throw Error(parts.join(QStringLiteral("\n\n")));
    }
    step.finish();
    sizesChanged();
    if (!outcome.unwritten.isEmpty())
        dialogs().showNotice(notice());
    if (outcome.stopped >= 0)
        dialogs().showNotice(stoppedBatchNotice(paths.mid(outcome.stopped), outcome.closing));
    if (!outcome.pictureWarnings.isEmpty())
        dialogs().showNotice(shortList(outcome.pictureWarnings, QStringLiteral("\n\n")));
    tellUncounted();
}

void TForm1::tellUncounted()
{
    if (uncounted.isEmpty())
        return;
    const QStringList lines = std::exchange(uncounted, {});
    dialogs().showNotice(QStringLiteral("Nothing was written for %1 picture(s) without a count; their cells keep "
                                        "what they held:\n%2\n\nMove the size sliders so that the range holds "
                                        "the single cells, and analyse them again.")
                             .arg(lines.size())
                             .arg(shortList(lines)));
}

void TForm1::Button1Click()
{
    // The value goes to the selected cell, but not over another image's value without asking.
    // The file the last command tried: after a file that failed, that file again.
    if (const std::optional<TableCell> target = askRecountTarget(State.CurrentFileName))
        startGuarded(dialogs(), reanalyseImage(*target, State.CurrentFileName));
}

QCoro::Task<> TForm1::reanalyseImage(TableCell target, QString path)
{
    State.CurrentFileName = path;
    Provenance.beginCommand(AnalysisCommand::Reanalysis);
    uncounted.clear();
    AnalysisStep step(Document, commandName(AnalysisCommand::Reanalysis));
    WorkingBitmaps bitmaps;
    const std::optional<Channel> channel = chosenChannel();
    std::vector<ChannelTarget> targets{{channel, {}}};
    if (channel)
        targets.front().cells.push_back(target);
    QCoro::Task<bool> analysing = analyseFile(bitmaps, path, std::move(targets));
    co_await analysing;
    step.finish();
    sizesChanged();
    if (!bitmaps.PictureWarning.isEmpty())
        dialogs().showNotice(bitmaps.PictureWarning);
    tellUncounted();
}

void TForm1::Button3Click()
{
    if (const std::optional<TableCell> target = askRecountTarget(Provenance.imageOnShow()))
        startGuarded(dialogs(), reapplyCellRange(*target));
}

QCoro::Task<> TForm1::reapplyCellRange(TableCell target)
{
    image2Note->hide();
    Provenance.beginCommand(AnalysisCommand::ReappliedRange);
    uncounted.clear();
    AnalysisStep step(Document, commandName(AnalysisCommand::ReappliedRange));
    const CommandInput noInput(this);
    ChannelStatistics statistics;
    std::function<void(SizeSlider &, SizeSlider &)> work = [&, channel = chosenChannel()](SizeSlider &lower,
                                                                                          SizeSlider &upper) {
        ReapplyCellRange(State, Labels.kept(), Labels.shownToRemake(), lower, upper, channel, statistics);
    };
    QCoro::Task<> running = runWithSliders(std::move(work));
    co_await running;
    showStatistics(statistics, {target});
    step.finish();
    sizesChanged();
    tellUncounted();
}

void TForm1::Image2MouseDown(QPoint position, Qt::KeyboardModifiers shift)
{
    const bool secondPress = std::exchange(doubleClickPress, false);
    // The explanation of the last press stays on show until this one.
    image2Note->hide();
    LabelRaster &shown = Labels.shown();
    const auto at = pixelUnder(position.x(), position.y(), Image2->width(), Image2->height(), shown);
    if (!at)
        return;
    const auto cellText = [](const MarkedCell &cell) {
        return QStringLiteral("X=%1;Y=%2;C=%3;Size=%4").arg(cell.column).arg(cell.row).arg(cell.label).arg(cell.size);
    };
    if (shift.testFlag(Qt::ShiftModifier) && !secondPress) {
        const auto toggled = ToggleRemovedCell(State, shown, *at, Labels.current() ? &Labels.kept() : nullptr);
        if (!toggled)
            return;
        image2Hint = cellText(toggled->cell) + QLatin1Char('\n') +
                     (toggled->removed ? QStringLiteral("Removed from the count: out of the mean cell size, and its "
                                                        "pixels out of the total. Shift+click it again to restore it.")
                                       : QStringLiteral("Restored to the count."));
        Image2->setToolTip(image2Hint + QStringLiteral(" Double-click to recount."));
        showImage2Note(Image2->toolTip());
        showLabels();
        return;
    }
    const auto cell = MarkCell(State, shown, *at);
    if (!cell)
        return;
    Provenance.cellExcluded();
    image2Hint = cellText(*cell);
    markedSinceRecount = true;
    Image2->setToolTip(image2Hint);
    showImage2Note(image2Hint + QStringLiteral("\nLeft out of the mean cell size. Double-click to recount."));
    showLabels();
}

void TForm1::Image2DblClick()
{
    doubleClickPress = true;
    // The second press comes within this same event; a handler called on its own clears the flag later.
    QTimer::singleShot(0, this, [this] { doubleClickPress = false; });
    // A raster left from an image of another size (after a fixed-size analysis) is not recomputed.
    const LabelRaster &shown = Labels.shown();
    const bool matches = shown.width == State.ImageWidth && shown.height == State.ImageHeight;
    if (CheckBox1->isChecked() || !matches)
        return;
    const std::optional<TableCell> target = askRecountTarget(Provenance.imageOnShow());
    if (!target)
        return;
    startGuarded(dialogs(), recount(*target));
}

QCoro::Task<> TForm1::recount(TableCell target)
{
    Provenance.beginCommand(AnalysisCommand::Recount);
    uncounted.clear();
    AnalysisStep step(Document, commandName(AnalysisCommand::Recount));
    const CommandInput noInput(this);
    ChannelStatistics statistics;
    std::function<void()> work = [&, channel = chosenChannel()] {
        RecomputeStatistics(State, Labels.shown(), channel, statistics);
    };
    QCoro::Task<> running = engine.run(std::move(work));
    co_await running;
    showStatistics(statistics, {target});
    // Say what the clicks did: a plain click only leaves a cell out of the mean cell size.
    // Marks of an earlier image (ExcludedCellCount is reset by each analysis) are not reported.
    if (std::exchange(markedSinceRecount, false) && State.ExcludedCellCount > 0) {
        Image2->setToolTip(image2Hint + QStringLiteral("\nLeft out of the mean cell size; its pixels still count. "
                                                       "Shift+click an object to remove it from the count."));
        showImage2Note(Image2->toolTip());
    } else if (!image2Hint.isEmpty()) {
        Image2->setToolTip(image2Hint);
    }
    step.finish();
    sizesChanged();
    tellUncounted();
}

void TForm1::showImage2Note(const QString &text)
{
    image2Note->setText(text);
    image2Note->setFixedWidth(std::max(0, Image2->width()));
    image2Note->adjustSize();
    // Below the corner button, which stays in sight with its clump warning.
    image2Note->move(0, SizeButton->isVisible() ? SizeButton->geometry().bottom() + 1 : 0);
    image2Note->show();
    image2Note->raise();
}

void TForm1::TrackBar2Change()
{
    design::showNumber(Edit10, QString::number(sizeForPosition(TrackBar2->value())));
    updateSizeView();
}

void TForm1::TrackBar3Change()
{
    design::showNumber(Edit11, QString::number(sizeForPosition(TrackBar3->value())));
    updateSizeView();
}

void TForm1::CheckBox1Click()
{
    const bool enabled = !CheckBox1->isChecked();
    for (QWidget *frozen :
         {static_cast<QWidget *>(Button3), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit6),
          static_cast<QWidget *>(Edit13), static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit7),
          static_cast<QWidget *>(Edit14)})
        frozen->setEnabled(enabled);
}

} // namespace tess
