// The size distribution view of the window: the distribution of the object sizes of the image on
// show, the suggested single-cell range and threshold, sizes typed in pixels, and the warning when
// the range in use takes clumps for single cells.
#include "Unit1.h"

#include "CornerButton.h"
#include "ErrorBox.h"
#include "ImageView.h"
#include "SizeDistributionView.h"

#include "analysis/SizeDistribution.h"
#include "analysis/SizeScale.h"

#include <QPushButton>
#include <QSlider>

namespace tess {
namespace {
// Slider positions per bar of the histogram: bars 5 % apart in size.
constexpr int BarPositions = 50;
} // namespace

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

void TForm1::sizesChanged()
{
    lastSuggestion = suggestCellRange(State.SizeFit, State.LabelSizes);
    lastClumpWarning.clear();
    if (const auto clumps = acceptedClumps(State, lastSuggestion))
        lastClumpWarning = QStringLiteral("Clumps are counted as single cells: ") +
                           acceptedClumpsWarning(State, *clumps, *lastSuggestion.range);
    auto *button = static_cast<CornerButton *>(SizeButton);
    if (lastClumpWarning.isEmpty()) {
        button->setCornerText(QStringLiteral("Sizes"));
        button->setStyleSheet(QString());
    } else {
        button->setCornerText(QStringLiteral("Clumps counted as cells: try %1 to %2 px")
                                  .arg(lastSuggestion.range->minSize)
                                  .arg(lastSuggestion.range->maxSize));
        button->setStyleSheet(QStringLiteral("QPushButton { background: #ffd27f; color: black; padding: 1px 6px; }"));
    }
    button->setToolTip(lastClumpWarning.isEmpty() ? QStringLiteral("The size distribution of the objects.")
                                                  : lastClumpWarning);
    updateSizeView();
}

void TForm1::updateSizeView()
{
    SizeViewFacts facts;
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
    if (lastSuggestion.model)
        if (const QString fragments = fragmentsWarning(*lastSuggestion.model); !fragments.isEmpty())
            facts.clumpWarning += (facts.clumpWarning.isEmpty() ? QString() : QStringLiteral("\n")) + fragments;
    facts.interval = lastInterval;
    SizeView->setFacts(facts);
}

void TForm1::UseSuggestedRangeClick()
{
    if (!lastSuggestion.range)
        return;
    TrackBar2->setValue(lastSuggestion.range->minPosition);
    TrackBar3->setValue(lastSuggestion.range->maxPosition);
    Button3Click();
}

void TForm1::UseSuggestedThresholdClick()
{
    if (!State.SuggestedThreshold)
        return;
    TrackBar1->setValue(*State.SuggestedThreshold);
    Button1Click();
}

void TForm1::MinSizeTyped(uint32_t size)
{
    // The position the batch command's --min-size takes, within the slider's range.
    TrackBar2->setValue(positionForMinSize(size, TrackBar2->maximum()));
}

void TForm1::MaxSizeTyped(uint32_t size)
{
    TrackBar3->setValue(positionForMaxSize(size, TrackBar3->maximum()).value_or(0));
}

} // namespace tess
