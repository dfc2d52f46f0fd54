#pragma once

#include "analysis/CountInterval.h"
#include "analysis/SizeDistribution.h"
#include "analysis/SuggestCellRange.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

// What the size distribution view shows: the distribution for the sliders' range, the single-cell
// range the image suggests (or why there is none), the suggested threshold of the last analysis, and
// the warning when the range in use takes clumps for cells.
struct SizeViewFacts {
    bool analysed = false;
    SizeDistribution distribution;
    int lowerPosition = 0, upperPosition = 0;
    CellRangeSuggestion suggestion;
    std::optional<int> suggestedThreshold;
    QString thresholdFor;                  // channel and mode the threshold was worked out for
    QString thresholdSource;               // the method's record name
    QString thresholdNote;                 // why the plain triangle threshold was not taken, or none suggested
    QString clumpWarning;                  // empty when the range is sound
    std::optional<CountInterval> interval; // of the effective count of the last analysis
    // The size of a pixel of the picture on show in micrometres and where it comes from; none for a
    // picture that is not calibrated (sizes in pixels only).
    std::optional<double> pixelWidthUm, pixelHeightUm;
    QString pixelSizeSource;
};

// The histogram of object sizes on the sliders' log scale, the accepted range shaded, the mean
// single-cell size and the suggested range marked, and the fitted size model drawn over it: the single
// cells as one curve, the clumps of two, three, ... cells as one each.
class SizeHistogram : public QWidget {
    Q_OBJECT
public:
    explicit SizeHistogram(QWidget *parent = nullptr);
    void setFacts(const SizeViewFacts &facts);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SizeViewFacts shown;
};

// A tool window beside the main window for the image and channel on show. It computes nothing: the
// window gives it the facts and acts on its requests.
class SizeDistributionView : public QWidget {
    Q_OBJECT
public:
    explicit SizeDistributionView(QWidget *parent = nullptr);
    void setFacts(const SizeViewFacts &facts);

signals:
    void useSuggestedRange();
    void useSuggestedThreshold();
    // The text of a size box, as typed, when Enter is pressed in it; the window reads it.
    void minSizeTyped(const QString &text);
    void maxSizeTyped(const QString &text);
    // The text of the pixel-size box when Enter is pressed in it; empty for the files' own size.
    void pixelSizeTyped(const QString &text);

public:
    // What became of the last typed size (rounded, or taken as it was); empty for nothing to say.
    void setTypedNote(const QString &note);
    // What became of the last typed pixel size.
    void setPixelSizeNote(const QString &note);

    SizeHistogram *histogram;
    QLabel *counts, *clumps, *mean, *model, *warning, *suggestion, *threshold, *typedNote, *calibration, *pixelSizeNote;
    QPushButton *useRange, *useThreshold;
    QLineEdit *minSize, *maxSize, *pixelSize;
};

} // namespace tess
