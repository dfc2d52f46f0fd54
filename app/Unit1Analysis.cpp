// The analysis commands of the window: the batch analysis of a drop, re-analysis, re-application of
// the size range, manual exclusion, and the controls they read and write.
#include "Unit1.h"

#include "BatchProgress.h"
#include "CGauge.h"
#include "CommandInput.h"
#include "DropChannels.h"
#include "DropTargetQuestion.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "RadioGroup.h"
#include "ResultsGrid.h"
#include "TrackBarSlider.h"

#include "analysis/Error.h"
#include "analysis/LoadWorkingImage.h"
#include "analysis/MarkCell.h"
#include "analysis/RasterImages.h"
#include "analysis/ReapplyCellRange.h"
#include "analysis/RecomputeStatistics.h"
#include "analysis/SizeScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace tess {

TForm1::ChannelControls TForm1::channelControls(Channel channel) const
{
    switch (channel) {
    case Channel::Red:
        return {Edit5, Edit6, Edit7, Edit8, StringGrid4};
    case Channel::Green:
        return {Edit1, Edit2, Edit3, Edit4, StringGrid3};
    case Channel::Blue:
        break;
    }
    return {Edit12, Edit13, Edit14, Edit15, StringGrid7};
}

QChar TForm1::decimalSeparator() const
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

AnalysisSettings TForm1::readSettings() const
{
    return readSettings(RadioGroup2->itemIndex());
}

AnalysisSettings TForm1::readSettings(int channel) const
{
    AnalysisSettings settings;
    settings.mode = DetectionMode(RadioGroup3->itemIndex());
    settings.channel = channel;
    settings.threshold = TrackBar1->value();
    // A typed text that is not one of the items selects none, as the list's item index would.
    settings.passItem = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
    settings.fixedSizes = CheckBox1->isChecked();
    if (settings.channel >= 0 && settings.channel <= 2)
        settings.fixedMeanText = channelControls(Channel(settings.channel)).mean->text();
    settings.decimalSeparator = decimalSeparator();
    return settings;
}

void TForm1::showLabels()
{
    Image2->setPicture(labelImage(Image2Labels));
    Image2->repaint();
}

QPoint TForm1::writeCell(int channel, int rowOffset) const
{
    if (channel < 0 || channel > 2)
        return {-1, -1};
    const ResultsGrid *grid = channelControls(Channel(channel)).grid;
    return {grid->currentColumn(), grid->currentRow() + rowOffset};
}

bool TForm1::showStatistics(const ChannelStatistics &statistics, const std::vector<QPoint> &cells)
{
    if (!statistics.ran)
        return true;
    const ChannelControls controls = channelControls(statistics.channel);
    // A number wider than its box shows from its first digit, as a box the user types into does.
    const auto show = [](QLineEdit *edit, const std::optional<QString> &text) {
        if (!text)
            return;
        edit->setText(*text);
        edit->setCursorPosition(0);
    };
    show(controls.total, statistics.totalText);
    show(controls.count, statistics.countText);
    show(controls.mean, statistics.meanText);
    show(controls.effective, statistics.effectiveText);
    if (statistics.filtered)
        showLabels();
    const ResultsGrid *grid = controls.grid;
    std::vector<QPoint> inside;
    for (const QPoint &cell : cells)
        if (cell.x() >= 0 && cell.y() >= 0 && cell.x() < grid->columnCount() && cell.y() < grid->rowCount())
            inside.push_back(cell);
    const std::optional<CellProvenance> record = Provenance.statisticsShown(
        State, statistics, TrackBar2->value(), TrackBar3->value(), statistics.tableText && !inside.empty());
    if (!statistics.tableText)
        return true;
    // The channels' tables come first in the table order, red, green, blue.
    for (const QPoint &cell : inside)
        Document.writeAnalysisValue({ResultTable(int(statistics.channel)), cell.x(), cell.y()}, *statistics.tableText,
                                    *record);
    return inside.size() == cells.size();
}

std::optional<int> TForm1::askDropTarget(int fileCount, const std::vector<int> &channels, int positionChannel) const
{
    const QString names[] = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    std::vector<DropTable> tables;
    for (int channel : channels)
        if (channel >= 0 && channel <= 2)
            tables.push_back({channelControls(Channel(channel)).grid, names[channel]});
    if (tables.empty() || positionChannel < 0 || positionChannel > 2)
        return 0;
    const QPoint at = writeCell(positionChannel, 0);
    return DropTargetQuestion(tables, at.x(), at.y(), fileCount);
}

bool TForm1::analyseFile(WorkingBitmaps &bitmaps, const QString &path, const std::vector<ChannelTarget> &targets)
{
    TrackBarSlider lower(TrackBar2), upper(TrackBar3);
    AnalysisHooks hooks;
    hooks.progress = [this](int position, int maximum) {
        CGauge1->setMaxValue(maximum);
        CGauge1->setProgress(position);
        CommandInput::keepWindowAlive();
    };
    hooks.thresholded = [this, &bitmaps] {
        Image4->setPicture(bitmaps.Picture);
        Image1->setPicture(rgbImage(bitmaps.RgbBitmap));
        Image1->repaint();
    };
    const CommandInput noInput(this);
    // The picture as decoded, kept while further channels of the file are still to come: detection
    // thresholds the working picture in place.
    RgbRaster decoded;
    bool fits = true;
    for (size_t i = 0; i < targets.size(); ++i) {
        const AnalysisSettings settings = readSettings(targets[i].channel);
        const bool more = i + 1 < targets.size();
        ChannelStatistics statistics;
        // The views take the rasters over; the next analysis makes new ones in the working bitmaps.
        const auto keepRasters = [&] {
            if (!statistics.ran)
                return;
            Image3Labels = std::move(bitmaps.LabelCopyBitmap);
            if (statistics.filtered)
                Image2Labels = std::move(bitmaps.LabelBitmap);
        };
        try {
            if (targets.size() == 1) {
                AnalyseImage(State, bitmaps, path, settings, lower, upper, hooks, statistics);
            } else {
                if (i == 0) {
                    State.resetImageCounters();
                    LoadWorkingImage(State, bitmaps, path);
                    decoded = bitmaps.RgbBitmap;
                } else {
                    ReloadWorkingImage(State, bitmaps, more ? decoded : std::move(decoded));
                }
                AnalyseLoadedImage(State, bitmaps, settings, lower, upper, hooks, statistics);
            }
        } catch (...) {
            // A stage that fails after the statistics began leaves what it made on show, e.g. the total.
            keepRasters();
            showStatistics(statistics, targets[i].cells);
            throw;
        }
        keepRasters();
        Provenance.imageAnalysed(path, settings);
        fits = showStatistics(statistics, targets[i].cells) && fits;
    }
    return fits;
}

namespace {
QString stoppedBatchNotice(const QStringList &leftOut)
{
    QStringList names;
    for (const QString &path : leftOut)
        names << QFileInfo(path).fileName();
    return QStringLiteral("The batch was stopped with Escape. %1 file(s) were not analysed:\n%2")
        .arg(leftOut.size())
        .arg(names.join(QLatin1Char('\n')));
}
} // namespace

void TForm1::WMDropFiles(const QStringList &paths)
{
    // One channel as designed, or every ticked one into its own table at the rows of the position
    // taken from the grid of the channel chosen under "Now count ..." (the first counted one when
    // none is chosen).
    const std::vector<int> channels = dropChannels->channels();
    const int chosen = RadioGroup2->itemIndex();
    const int positionChannel = chosen >= 0 && chosen <= 2 ? chosen : channels.front();
    // Filled cells are not written over without asking; the selected cell does not move.
    const std::optional<int> firstRow = askDropTarget(int(paths.size()), channels, positionChannel);
    if (!firstRow)
        return;
    Provenance.beginCommand(AnalysisCommand::Batch);
    // The whole drop is one step of the undo history; an error keeps what was written, refreshed.
    AnalysisStep step(Document, QStringLiteral("Drop of %1 file(s)").arg(paths.size()));
    WorkingBitmaps bitmaps;
    QStringList unwritten;
    QStringList pictureWarnings; // told after the command: the results stand
    // Results below the table's last row would otherwise be lost without a word, also when an error
    // ends the batch before its last file.
    const auto notice = [&] {
        return QStringLiteral("%1 result(s) did not fit below the selected row of the table and were not "
                              "written:\n%2\nSelect another cell and analyse these files again.")
            .arg(unwritten.size())
            .arg(unwritten.join(QLatin1Char('\n')));
    };
    const CommandInput noInput(this);
    const BatchProgress progress(this);
    QStringList leftOut;
    try {
        for (int k = 0; k < paths.size(); ++k) {
            // Escape stops the batch between files: what was written stays, the rest is not analysed.
            if (CommandInput::stopRequested()) {
                leftOut = paths.mid(k);
                break;
            }
            progress.show(k, int(paths.size()));
            State.CurrentFileName = paths[k];
            const QPoint cell = writeCell(positionChannel, *firstRow + k);
            std::vector<ChannelTarget> targets;
            for (int channel : channels)
                targets.push_back({channel, {cell}});
            if (!analyseFile(bitmaps, paths[k], targets))
                unwritten << QFileInfo(paths[k]).fileName();
            if (!bitmaps.PictureWarning.isEmpty())
                pictureWarnings << bitmaps.PictureWarning;
            CommandInput::keepWindowAlive();
        }
    } catch (const Error &e) {
        if (unwritten.isEmpty() && pictureWarnings.isEmpty())
            throw;
        QStringList parts{e.message()};
        if (!unwritten.isEmpty())
            parts << notice();
        throw Error((parts + pictureWarnings).join(QStringLiteral("\n\n")));
    }
    progress.finish();
    step.finish();
    if (!unwritten.isEmpty())
        reportNotice(notice());
    if (!leftOut.isEmpty())
        reportNotice(stoppedBatchNotice(leftOut));
    if (!pictureWarnings.isEmpty())
        reportNotice(pictureWarnings.join(QStringLiteral("\n\n")));
}

void TForm1::Button1Click()
{
    Provenance.beginCommand(AnalysisCommand::Reanalysis);
    AnalysisStep step(Document, commandName(AnalysisCommand::Reanalysis));
    WorkingBitmaps bitmaps;
    const int channel = RadioGroup2->itemIndex();
    analyseFile(bitmaps, State.CurrentFileName, {{channel, {writeCell(channel, 0)}}});
    step.finish();
    if (!bitmaps.PictureWarning.isEmpty())
        reportNotice(bitmaps.PictureWarning);
}

void TForm1::Button3Click()
{
    Provenance.beginCommand(AnalysisCommand::ReappliedRange);
    AnalysisStep step(Document, commandName(AnalysisCommand::ReappliedRange));
    TrackBarSlider lower(TrackBar2), upper(TrackBar3);
    ChannelStatistics statistics;
    ReapplyCellRange(State, Image3Labels, Image2Labels, lower, upper, RadioGroup2->itemIndex(), decimalSeparator(),
                     statistics);
    showStatistics(statistics, {writeCell(RadioGroup2->itemIndex(), 0)});
    step.finish();
}

void TForm1::Image2MouseDown(QPoint position, Qt::KeyboardModifiers shift)
{
    const bool secondPress = std::exchange(doubleClickPress, false);
    const auto at = pixelUnder(position.x(), position.y(), Image2->width(), Image2->height(), Image2Labels);
    if (!at)
        return;
    const auto cellText = [](const MarkedCell &cell) {
        return QStringLiteral("X=%1;Y=%2;C=%3;Size=%4").arg(cell.column).arg(cell.row).arg(cell.label).arg(cell.size);
    };
    if (shift.testFlag(Qt::ShiftModifier) && !secondPress) {
        const auto toggled = ToggleRemovedCell(State, Image2Labels, *at);
        if (!toggled)
            return;
        image2Hint = cellText(toggled->cell) + QLatin1Char('\n') +
                     (toggled->removed ? QStringLiteral("Removed from the count: out of the mean cell size, and its "
                                                        "pixels out of the total. Shift+click it again to restore it.")
                                       : QStringLiteral("Restored to the count."));
        Image2->setToolTip(image2Hint + QStringLiteral(" Double-click to recount."));
        QToolTip::showText(Image2->mapToGlobal(position), Image2->toolTip(), Image2);
        showLabels();
        return;
    }
    const auto cell = MarkCell(State, Image2Labels, *at);
    if (!cell)
        return;
    Provenance.cellExcluded();
    image2Hint = cellText(*cell);
    markedSinceRecount = true;
    Image2->setToolTip(image2Hint);
    showLabels();
}

void TForm1::Image2DblClick()
{
    doubleClickPress = true;
    // The second press comes within this same event; a handler called on its own clears the flag later.
    QTimer::singleShot(0, this, [this] { doubleClickPress = false; });
    // A raster left from an image of another size (after a fixed-size analysis) is not recomputed.
    const bool matches = Image2Labels.width == State.ImageWidth && Image2Labels.height == State.ImageHeight;
    if (CheckBox1->isChecked() || !matches)
        return;
    Provenance.beginCommand(AnalysisCommand::Recount);
    AnalysisStep step(Document, commandName(AnalysisCommand::Recount));
    ChannelStatistics statistics;
    RecomputeStatistics(State, Image2Labels, RadioGroup2->itemIndex(), decimalSeparator(), statistics);
    showStatistics(statistics, {writeCell(RadioGroup2->itemIndex(), 0)});
    // Say what the clicks did: a plain click only leaves a cell out of the mean cell size.
    // Marks of an earlier image (ExcludedCellCount is reset by each analysis) are not reported.
    if (std::exchange(markedSinceRecount, false) && State.ExcludedCellCount > 0) {
        Image2->setToolTip(image2Hint + QStringLiteral("\nLeft out of the mean cell size; its pixels still count. "
                                                       "Shift+click an object to remove it from the count."));
        QToolTip::showText(QCursor::pos(), Image2->toolTip(), Image2);
    } else if (!image2Hint.isEmpty()) {
        Image2->setToolTip(image2Hint);
    }
    step.finish();
}

void TForm1::TrackBar2Change()
{
    Edit10->setText(QString::number(sizeForPosition(TrackBar2->value())));
}

void TForm1::TrackBar3Change()
{
    Edit11->setText(QString::number(sizeForPosition(TrackBar3->value())));
}

void TForm1::CheckBox1Click()
{
    const bool enabled = !CheckBox1->isChecked();
    for (QWidget *frozen : {static_cast<QWidget *>(Button3), static_cast<QWidget *>(Edit2),
                            static_cast<QWidget *>(Edit6), static_cast<QWidget *>(Edit13),
                            static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit7),
                            static_cast<QWidget *>(Edit14)})
        frozen->setEnabled(enabled);
}

} // namespace tess
