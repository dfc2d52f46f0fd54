#include "SizeDistributionView.h"

#include "analysis/SizeScale.h"
#include "results/NumberText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tess {

SizeHistogram::SizeHistogram(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(360, 200);
}

void SizeHistogram::setFacts(const SizeViewFacts &facts)
{
    shown = facts;
    update();
}

void SizeHistogram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const SizeDistribution &d = shown.distribution;
    const QRect plot = rect().adjusted(8, 8, -8, -24);
    painter.setPen(palette().text().color());
    if (!shown.analysed || d.counts.empty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No objects: analyse an image first."));
        return;
    }
    // The scale runs from size 1 to the largest bar; a position p lies at x(p).
    const int positions = int(d.counts.size()) * d.binPositions;
    const auto x = [&](double position) {
        return plot.left() + int(std::lround(plot.width() * std::clamp(position, 0.0, double(positions)) / positions));
    };
    // Accepted range shaded, following the sliders.
    painter.fillRect(QRect(QPoint(x(shown.lowerPosition), plot.top()), QPoint(x(shown.upperPosition), plot.bottom())),
                     QColor(0, 170, 0, 45));
    const uint32_t highest = *std::max_element(d.counts.begin(), d.counts.end());
    // Bars on a square-root height scale, so that a few clumps still show beside many cells.
    const double unit = plot.height() / std::sqrt(double(std::max(highest, 1u)));
    for (size_t i = 0; i < d.counts.size(); ++i) {
        if (d.counts[i] == 0)
            continue;
        const int h = std::max(1, int(std::lround(unit * std::sqrt(double(d.counts[i])))));
        const int left = x(double(i) * d.binPositions),
                  right = std::max(left + 1, x(double(i + 1) * d.binPositions) - 1);
        painter.fillRect(QRect(QPoint(left, plot.bottom() - h + 1), QPoint(right, plot.bottom())), QColor(60, 90, 200));
    }
    // The model's objects of each bar's width, on the bars' height scale.
    if (const auto &model = shown.suggestion.model) {
        const double barWidth = d.binPositions * std::log(1.001);
        const auto curve = [&](int k) {
            QPolygonF line;
            for (int px = plot.left(); px <= plot.right(); px += 2) {
                const double position = double(px - plot.left()) * positions / plot.width();
                const double expected = model->density(k, std::pow(1.001, position)) * barWidth;
                line << QPointF(px, plot.bottom() - unit * std::sqrt(expected));
            }
            return line;
        };
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(230, 120, 0), 1));
        for (int k = 2; k <= model->clumpOrders(); ++k)
            if (model->weights[size_t(k)] * model->objects >= 0.5)
                painter.drawPolyline(curve(k));
        painter.setPen(QPen(QColor(0, 140, 0), 2));
        painter.drawPolyline(curve(1));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // The suggested range as dashed lines, the mean single-cell size as a solid one.
    if (shown.suggestion.range) {
        painter.setPen(QPen(QColor(200, 120, 0), 1, Qt::DashLine));
        for (const int p : {shown.suggestion.range->minPosition, shown.suggestion.range->maxPosition})
            painter.drawLine(x(p), plot.top(), x(p), plot.bottom());
    }
    if (d.meanCellSize > 0) {
        painter.setPen(QPen(QColor(200, 0, 0), 2));
        const int m = x(std::log(d.meanCellSize) / std::log(1.001));
        painter.drawLine(m, plot.top(), m, plot.bottom());
    }
    // Sizes along the scale at the powers of ten.
    painter.setPen(palette().text().color());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (uint64_t size = 1; size <= sizeForPosition(positions); size *= 10) {
        const int at = x(std::log(double(size)) / std::log(1.001));
        painter.drawLine(at, plot.bottom(), at, plot.bottom() + 4);
        // A label near an end of the scale stays whole inside the view.
        const int left = std::clamp(at - 30, 0, std::max(0, width() - 60));
        const Qt::Alignment side = left == at - 30 ? Qt::AlignHCenter : at - 30 < 0 ? Qt::AlignLeft : Qt::AlignRight;
        painter.drawText(QRect(left, plot.bottom() + 5, 60, 16), int(side | Qt::AlignTop), QString::number(size));
    }
    painter.drawText(plot.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("pixels per object"));
}

namespace {
// An area in square micrometres with the digits that tell it: 1234, 12.3, 1.23, 0.123.
QString areaNumber(double um2)
{
    const int decimals = um2 >= 100 ? 0 : um2 >= 10 ? 1 : um2 >= 0.1 ? 2 : 3;
    return QLocale().toString(um2, 'f', decimals);
}

// " (2.50 \u00b5m\u00b2)" after a size in pixels of a calibrated picture; empty for an uncalibrated one.
QString inArea(const SizeViewFacts &facts, double pixels)
{
    if (!facts.pixelWidthUm || !facts.pixelHeightUm)
        return QString();
    return QStringLiteral(" (%1 \u00b5m\u00b2)").arg(areaNumber(pixels * *facts.pixelWidthUm * *facts.pixelHeightUm));
}

// " (1.2 to 4.8 \u00b5m\u00b2)" after a range in pixels of a calibrated picture.
QString rangeInArea(const SizeViewFacts &facts, double low, double high)
{
    if (!facts.pixelWidthUm || !facts.pixelHeightUm)
        return QString();
    const double area = *facts.pixelWidthUm * *facts.pixelHeightUm;
    return QStringLiteral(" (%1 to %2 \u00b5m\u00b2)").arg(areaNumber(low * area), areaNumber(high * area));
}

// The size model's single cell with its 95 % interval, the clumps' share and the count's interval.
QString modelText(const SizeViewFacts &facts)
{
    if (!facts.analysed)
        return QString();
    const QLocale locale;
    QStringList lines;
    if (const auto &m = facts.suggestion.model) {
        const double mean = m->meanCellSize(), half = 1.96 * m->meanCellSizeError();
        lines << QStringLiteral("Single cell by the size model (green curve; clumps orange): %1 pixels%5, 95 % %2 "
                                "to %3; %4 % of the pixels in clumps")
                     .arg(locale.toString(mean, 'f', 1), locale.toString(mean - half, 'f', 1),
                          locale.toString(mean + half, 'f', 1), locale.toString(100 * m->clumpPixelShare, 'f', 0),
                          inArea(facts, mean));
    } else {
        lines << QStringLiteral("No size model: %1.").arg(facts.suggestion.failure);
    }
    if (facts.interval)
        lines << QStringLiteral("Effective cells, 95 % interval: %1")
                     .arg(intervalText(facts.interval->low, facts.interval->high, locale.decimalPoint().at(0)));
    return lines.join(QLatin1Char('\n'));
}
} // namespace

SizeDistributionView::SizeDistributionView(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("SizeDistributionView"));
    setWindowTitle(QStringLiteral("Size distribution"));
    histogram = new SizeHistogram(this);
    histogram->setObjectName(QStringLiteral("SizeHistogram"));
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    counts = label("SizeCounts");
    clumps = label("SizeClumpShare");
    mean = label("SizeMean");
    model = label("SizeModel");
    warning = label("SizeWarning");
    warning->setStyleSheet(QStringLiteral("color: #a00000;"));
    suggestion = label("SizeSuggestion");
    threshold = label("SizeThreshold");
    useRange = new QPushButton(QStringLiteral("Use suggested range"), this);
    useRange->setObjectName(QStringLiteral("UseSuggestedRange"));
    useThreshold = new QPushButton(QStringLiteral("Use suggested threshold"), this);
    useThreshold->setObjectName(QStringLiteral("UseSuggestedThreshold"));
    minSize = new QLineEdit(this);
    minSize->setObjectName(QStringLiteral("MinSizeInPixels"));
    maxSize = new QLineEdit(this);
    maxSize->setObjectName(QStringLiteral("MaxSizeInPixels"));
    typedNote = label("SizeTypedNote");
    calibration = label("SizeCalibration");
    pixelSizeNote = label("PixelSizeNote");
    pixelSize = new QLineEdit(this);
    pixelSize->setObjectName(QStringLiteral("PixelSizeInMicrometres"));
    pixelSize->setMaximumWidth(80);
    pixelSize->setPlaceholderText(QStringLiteral("as the file"));
    pixelSize->setToolTip(QStringLiteral("The width of a pixel in micrometres (0.108, or 108 nm), for the pictures "
                                         "analysed from now on, whatever their files declare; Enter takes it. "
                                         "Empty: the size the files declare."));
    // The boxes take any text: a validator would drop the characters it refuses without a word
    // ("150.7" became 1507); the window reads the text and says what it made of it.
    for (QLineEdit *edit : {minSize, maxSize}) {
        edit->setMaximumWidth(80);
        edit->setToolTip(QStringLiteral("A size in pixels; Enter moves the slider to it. Cells are counted when "
                                        "their size lies strictly between the two bounds."));
    }

    auto *typed = new QHBoxLayout;
    typed->addWidget(new QLabel(QStringLiteral("Sizes in pixels: above"), this));
    typed->addWidget(minSize);
    typed->addWidget(new QLabel(QStringLiteral("and below"), this));
    typed->addWidget(maxSize);
    typed->addStretch();
    auto *pixel = new QHBoxLayout;
    pixel->addWidget(new QLabel(QStringLiteral("Pixel size:"), this));
    pixel->addWidget(pixelSize);
    pixel->addWidget(new QLabel(QStringLiteral("\u00b5m"), this));
    pixel->addStretch();
    auto *suggestions = new QGridLayout;
    suggestions->addWidget(suggestion, 0, 0);
    suggestions->addWidget(useRange, 0, 1);
    suggestions->addWidget(threshold, 1, 0);
    suggestions->addWidget(useThreshold, 1, 1);
    suggestions->setColumnStretch(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(histogram, 1);
    layout->addWidget(counts);
    layout->addWidget(clumps);
    layout->addWidget(mean);
    layout->addWidget(model);
    layout->addWidget(warning);
    layout->addLayout(suggestions);
    layout->addLayout(typed);
    layout->addWidget(typedNote);
    layout->addWidget(calibration);
    layout->addLayout(pixel);
    layout->addWidget(pixelSizeNote);

    connect(useRange, &QPushButton::clicked, this, &SizeDistributionView::useSuggestedRange);
    connect(useThreshold, &QPushButton::clicked, this, &SizeDistributionView::useSuggestedThreshold);
    connect(minSize, &QLineEdit::returnPressed, this, [this] { emit minSizeTyped(minSize->text()); });
    connect(maxSize, &QLineEdit::returnPressed, this, [this] { emit maxSizeTyped(maxSize->text()); });
    connect(pixelSize, &QLineEdit::returnPressed, this, [this] { emit pixelSizeTyped(pixelSize->text()); });
    resize(500, 620);
    setFacts({});
    setTypedNote(QString());
    setPixelSizeNote(QString());
}

void SizeDistributionView::setPixelSizeNote(const QString &note)
{
    pixelSizeNote->setText(note);
    pixelSizeNote->setVisible(!note.isEmpty());
}

void SizeDistributionView::setTypedNote(const QString &note)
{
    typedNote->setText(note);
    typedNote->setVisible(!note.isEmpty());
}

void SizeDistributionView::setFacts(const SizeViewFacts &facts)
{
    histogram->setFacts(facts);
    const SizeDistribution &d = facts.distribution;
    counts->setText(facts.analysed
                        ? QStringLiteral("Objects: %1 below, %2 inside, %3 above the range %4 to %5 pixels%6")
                              .arg(d.below)
                              .arg(d.inside)
                              .arg(d.above)
                              .arg(d.minCellSize)
                              .arg(d.maxCellSize)
                              .arg(rangeInArea(facts, d.minCellSize, d.maxCellSize))
                        : QString());
    clumps->setText(facts.analysed ? QStringLiteral("Pixels in objects above the range (clumps): %1 %")
                                         .arg(QLocale().toString(100.0 * d.clumpShare, 'f', 1))
                                   : QString());
    mean->setText(facts.analysed ? QStringLiteral("Mean single-cell size (red line): %1 pixels%2")
                                       .arg(QLocale().toString(d.meanCellSize, 'f', 1), inArea(facts, d.meanCellSize))
                                 : QString());
    model->setText(modelText(facts));
    warning->setText(facts.clumpWarning);
    warning->setVisible(!facts.clumpWarning.isEmpty());
    if (facts.suggestion.range)
        suggestion->setText(
            QStringLiteral("Suggested single-cell range (dashed): %1 to %2 pixels%4, %3 cells")
                .arg(facts.suggestion.range->minSize)
                .arg(facts.suggestion.range->maxSize)
                .arg(facts.suggestion.range->cells)
                .arg(rangeInArea(facts, facts.suggestion.range->minSize, facts.suggestion.range->maxSize)));
    else
        suggestion->setText(facts.analysed ? QStringLiteral("No suggested range: %1.").arg(facts.suggestion.failure)
                                           : QString());
    useRange->setEnabled(facts.suggestion.range.has_value());
    // The same line the batch command warns with, wherever the plain triangle threshold was not taken.
    QString thresholdText;
    if (facts.suggestedThreshold)
        thresholdText = facts.thresholdNote.isEmpty() ? QStringLiteral("Suggested threshold for %1: %2")
                                                            .arg(facts.thresholdFor)
                                                            .arg(*facts.suggestedThreshold)
                                                      : QStringLiteral("Suggested threshold for %1: %2 (%3: %4)")
                                                            .arg(facts.thresholdFor)
                                                            .arg(*facts.suggestedThreshold)
                                                            .arg(facts.thresholdSource, facts.thresholdNote);
    else if (!facts.thresholdNote.isEmpty())
        thresholdText = QStringLiteral("Threshold for %1: %2.").arg(facts.thresholdFor, facts.thresholdNote);
    threshold->setText(thresholdText);
    useThreshold->setEnabled(facts.suggestedThreshold.has_value());
    if (facts.pixelWidthUm && facts.pixelHeightUm)
        calibration->setText(QStringLiteral("Pixels of %1 \u00b5m, from %2.")
                                 .arg(QLocale().toString(*facts.pixelWidthUm, 'g', 6), facts.pixelSizeSource.isEmpty()
                                                                                           ? QStringLiteral("the file")
                                                                                           : facts.pixelSizeSource));
    else
        calibration->setText(facts.analysed ? QStringLiteral("The picture is not calibrated: sizes in pixels only. "
                                                             "Type its pixel size below.")
                                            : QString());
    calibration->setVisible(!calibration->text().isEmpty());
    minSize->setText(facts.analysed ? QString::number(d.minCellSize) : QString());
    maxSize->setText(facts.analysed ? QString::number(d.maxCellSize) : QString());
}

} // namespace tess
