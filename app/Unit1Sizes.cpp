// The size distribution view of the window: the distribution of the object sizes of the image on
// show, the suggested single-cell range and threshold, sizes typed in pixels, and the warning when
// the range in use takes clumps for single cells.
#include "Unit1.h"

#include "CornerButton.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "SizeDistributionView.h"

#include "analysis/Error.h"
#include "analysis/SizeDistribution.h"
#include "analysis/SizeScale.h"

#include <QPushButton>
#include <QSlider>

namespace tess {
namespace {
// Slider positions per bar of the histogram: bars 5 % apart in size.
constexpr int BarPositions = 50;
} // namespace

// Creates the hidden view and the button over Image2 that opens it. sizesChanged and
// updateSizeView use both without a null test, so this has to run before either of them.
// SizeButton must keep pointing to a CornerButton, because sizesChanged casts it back to that
// type.
void TForm1::buildSizeView()
{
    SizeView = new SizeDistributionView(this);
    SizeView->hide();
    auto *button = new CornerButton(Image2);
    button->setObjectName(QStringLiteral("SizeButton"));
    button->setCornerText(QStringLiteral("Sizes"));
    button->setToolTip(QStringLiteral("The size distribution of the objects, the suggested single-cell range and "
                                      "threshold, and sizes typed in pixels."));
    SizeButton = button;
    // The facts are refreshed before the view appears, so slider moves made while it was hidden
    // are already in it.
    connect(SizeButton, &QPushButton::clicked, this, [this] {
        updateSizeView();
        SizeView->show();
        SizeView->raise();
    });
    connect(SizeView, &SizeDistributionView::useSuggestedRange, this, guard(this, &TForm1::UseSuggestedRangeClick));
    connect(SizeView, &SizeDistributionView::useSuggestedThreshold, this,
            guard(this, &TForm1::UseSuggestedThresholdClick));
    connect(SizeView, &SizeDistributionView::minSizeTyped, this, guard(this, &TForm1::MinSizeTyped));
    connect(SizeView, &SizeDistributionView::maxSizeTyped, this, guard(this, &TForm1::MaxSizeTyped));
}

// Brings the suggestion, the clump warning, the button and the view into line with the sizes now
// in State. lastSuggestion is set first because the clump test, the button text and updateSizeView
// all read it.
void TForm1::sizesChanged()
{
    lastSuggestion = suggestCellRange(State.SizeFit, State.LabelSizes);
    lastClumpWarning.clear();
    // The suggested range is dereferenced here without a test of its own: the code relies on
    // acceptedClumps giving a value only when lastSuggestion has a range. The button text further
    // down relies on the same through a non-empty lastClumpWarning.
    if (const auto clumps = acceptedClumps(State, lastSuggestion))
        lastClumpWarning = QStringLiteral("Clumps are counted as single cells: ") +
                           acceptedClumpsWarning(State, *clumps, *lastSuggestion.range);
    // Cells cut apart come first, though their pieces leave no suggested range to warn of clumps by.
    QString text = QStringLiteral("Sizes"), tip = QStringLiteral("The size distribution of the objects.");
    const bool warned = !State.ThresholdCutNote.isEmpty() || !lastClumpWarning.isEmpty();
    if (!State.ThresholdCutNote.isEmpty()) {
        text = State.SteadyThreshold ? QStringLiteral("Cells cut apart: try threshold %1").arg(*State.SteadyThreshold)
                                     : QStringLiteral("Cells cut apart: lower the threshold");
        tip = State.ThresholdCutNote + QLatin1Char('.');
    } else if (!lastClumpWarning.isEmpty()) {
        text = QStringLiteral("Clumps counted as cells: try %1 to %2 px")
                   .arg(lastSuggestion.range->minSize)
                   .arg(lastSuggestion.range->maxSize);
        tip = lastClumpWarning;
    }
    auto *button = static_cast<CornerButton *>(SizeButton);
    // The look first: the button takes the size of its text in the look it has, padding included.
    button->setStyleSheet(
        warned ? QStringLiteral("QPushButton { background: #ffd27f; color: black; padding: 1px 6px; }") : QString());
    button->setCornerText(text);
    button->setToolTip(tip);
    updateSizeView();
}

// Hands the view one complete set of facts. The slider positions are read afresh, while the
// suggestion and clump warning are those last worked out by sizesChanged, so moving a slider alone
// does not renew the warning.
void TForm1::updateSizeView()
{
    SizeViewFacts facts;
    // A list with no entry or just one counts as not analysed.
    facts.analysed = State.LabelSizes.size() > 1;
    facts.lowerPosition = TrackBar2->value();
    facts.upperPosition = TrackBar3->value();
    facts.distribution = sizeDistribution(State.LabelSizes, facts.lowerPosition, facts.upperPosition, BarPositions);
    facts.suggestion = lastSuggestion;
    facts.suggestedThreshold = State.SuggestedThreshold;
    facts.thresholdFor = thresholdFor;
    facts.thresholdSource = State.SuggestedThresholdSource;
    facts.thresholdNote = State.SuggestedThresholdNote;
    facts.clumpWarning = lastClumpWarning;
    // The fragments warning joins only the copy given to the view, on a new line if a clump
    // warning is already there. lastClumpWarning stays as it was, so fragments alone never colour
    // the button.
    if (lastSuggestion.model)
        if (const QString fragments = fragmentsWarning(*lastSuggestion.model); !fragments.isEmpty())
            facts.clumpWarning += (facts.clumpWarning.isEmpty() ? QString() : QStringLiteral("\n")) + fragments;
    facts.interval = lastInterval;
    const PictureFacts &picture = Provenance.pictureOnShow();
    facts.pixelWidthUm = picture.pixelWidthUm;
    facts.pixelHeightUm = picture.pixelHeightUm;
    facts.pixelSizeSource = picture.pixelSizeSource;
    SizeView->setFacts(facts);
}

void TForm1::UseSuggestedRangeClick()
{
    if (!lastSuggestion.range)
        return;
    // Asked before anything moves: Cancel leaves the sliders where they were.
    const std::optional<TableCell> target = askRecountTarget(Provenance.imageOnShow());
    if (!target)
        return;
    // Only the target cell is passed to the recount, so the new bounds are put on the sliders
    // before it starts.
    TrackBar2->setValue(lastSuggestion.range->minPosition);
    TrackBar3->setValue(lastSuggestion.range->maxPosition);
    startGuarded(dialogs(), reapplyCellRange(*target));
}

void TForm1::UseSuggestedThresholdClick()
{
    if (!State.SuggestedThreshold)
        return;
    // The suggestion is the picture on show's.
    const QString onShow = Provenance.imageOnShow();
    // The picture's name is read once, so the question and the re-analysis that follows it concern
    // the same picture.
    const std::optional<TableCell> target = askRecountTarget(onShow);
    if (!target)
        return;
    TrackBar1->setValue(*State.SuggestedThreshold);
    // Keeps the accepted value together with its source; reanalyseValues clears this pair before
    // its own batch.
    takenThreshold = {*State.SuggestedThreshold, State.SuggestedThresholdSource};
    startGuarded(dialogs(), reanalyseImage(*target, onShow));
}

namespace {
// What the box says of a typed size it took.
QString typedNote(const QString &text, const TypedSize &typed, uint32_t shown)
{
    // Rounding is told first, with the scale's size added only if it differs. Without rounding,
    // 100 typed and 103 shown gives "The nearest size of the scale to 100 pixels is 103."; 100 and
    // 100 gives an empty note.
    if (typed.rounded)
        return QStringLiteral("'%1' was rounded to %2 pixels%3.")
            .arg(text.trimmed())
            .arg(typed.pixels)
            .arg(shown != typed.pixels ? QStringLiteral("; the nearest size of the scale is %1").arg(shown)
                                       : QString());
    if (shown != typed.pixels)
        return QStringLiteral("The nearest size of the scale to %1 pixels is %2.").arg(typed.pixels).arg(shown);
    return {};
}
} // namespace

// Moves the lower slider to a typed size and starts no recount itself. Both refusals come before
// the slider is touched, so a refused size leaves it in place.
void TForm1::MinSizeTyped(const QString &text)
{
    const TypedSize typed = readTypedSize(text, decimalSeparator());
    // The position the batch command's --min-size takes, within the slider's range.
    const int position = positionForMinSize(typed.pixels, TrackBar2->maximum());
    const uint32_t size = sizeForPosition(position);
    const uint32_t upper = sizeForPosition(TrackBar3->value());
    // A size below the typed one means the slider's end was reached: if its last position stands
    // for 5000 pixels, typing 6000 is refused.
    if (size < typed.pixels)
        throw Error(QStringLiteral("The lower size slider reaches %1 pixels at most; %2 pixels are beyond it.")
                        .arg(size)
                        .arg(typed.pixels));
    // Equal bounds are refused too: a lower bound of 200 against an upper bound of 200 throws.
    if (size >= upper)
        throw Error(QStringLiteral("The lower bound (%1 pixels) must lie below the upper bound (%2 pixels): no "
                                   "object could be counted between them.")
                        .arg(size)
                        .arg(upper));
    TrackBar2->setValue(position);
    SizeView->setTypedNote(typedNote(text, typed, size));
}

void TForm1::MaxSizeTyped(const QString &text)
{
    const TypedSize typed = readTypedSize(text, decimalSeparator());
    const std::optional<int> position = positionForMaxSize(typed.pixels, TrackBar3->maximum());
    const uint32_t lower = sizeForPosition(TrackBar2->value());
    // Zero only stands in for a missing position; the message then names the typed size instead.
    // With a position of size 80 and a lower bound of 100, it names 80.
    const uint32_t size = position ? sizeForPosition(*position) : 0;
    if (!position || size <= lower)
        throw Error(QStringLiteral("The upper bound (%1 pixels) must lie above the lower bound (%2 pixels): no "
                                   "object could be counted between them.")
                        .arg(position ? size : typed.pixels)
                        .arg(lower));
    TrackBar3->setValue(*position);
    // Unlike for the lower bound, a scale size smaller than the typed one is accepted here, and
    // the note tells the difference.
    SizeView->setTypedNote(typedNote(text, typed, size));
}

} // namespace tess
