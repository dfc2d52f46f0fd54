#pragma once

#include "analysis/DetectAndLabel.h"
#include "analysis/Rasters.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tess {

// How many pixels of an image have each detection value of a mode and channel. The values are the
// integers a pixel is detected by (detected exactly when its value is above the threshold): R - G,
// G - R or B - max(R, G) in the difference mode (-255 to 255), the channel's byte in the single mode,
// and in the sum mode the weighted sum 0.299 R + 0.587 G + 0.114 B rounded up to a whole number.
struct DetectionHistogram {
    static constexpr int Lowest = -255;
    std::array<uint64_t, 511> counts{}; // value v at v - Lowest
};

// One pass over the image's rows. Throws tess::Error for an unknown mode or channel.
DetectionHistogram detectionHistogram(const RgbRaster &rgb, DetectionMode mode, Channel channel);

// The detection values of one row of width pixels (blue, green and red bytes), as the histogram
// counts them. Throws tess::Error for an unknown mode or channel.
void detectionValues(const uint8_t *bgr, uint32_t width, DetectionMode mode, Channel channel, int16_t *out);

// The triangle threshold of the histogram, made for a large background peak and a small population
// of brighter cells: the straight line from the highest bin to the highest value present, and the
// value where the histogram lies furthest below it. Kept within the threshold slider's 0 to 255; an
// image of one value gives that value (nothing above it is detected), clamped likewise.
int triangleThreshold(const DetectionHistogram &histogram);

// How a suggested threshold was found; its name is the record's threshold_source.
enum class ThresholdMethod {
    Triangle,            // "triangle": the triangle threshold of the histogram as it is
    TriangleMergedSteps, // "triangle-merged-steps": the values come in steps; the triangle over the merged steps
    BackgroundSpread,    // "background+4sd": the background's peak plus BackgroundSds of its SDs
    SteadyObjects,       // "steady-objects": moved from one of these to where objects are neither cut nor joined
};
const char *thresholdSourceName(ThresholdMethod method);

// A suggested threshold must detect no value within SpreadSds background SDs above the background's
// peak (a normal background has 0.13 % of its pixels beyond: a tenth of the detected pixels when the
// cells cover 1.3 % of the picture). One that does gives way to the peak + BackgroundSds SDs
// (0.003 % of a normal background beyond; the Poisson tail of a few photons is heavier).
constexpr double SpreadSds = 3.0;
constexpr double BackgroundSds = 4.0;
// The largest share of the picture a suggested threshold may detect.
constexpr double MostDetectedShare = 0.5;

// The background as seen from the side of its peak away from the cells (lower values), which the
// cells do not reach: its peak value and its SD.
struct BackgroundSpread {
    int peak = 0;
    double sd = 0;
};

// A threshold for the picture, or none with the reason, and a note whenever the plain triangle
// threshold was not the one taken (empty when it was).
struct ThresholdSuggestion {
    std::optional<int> threshold;
    ThresholdMethod method = ThresholdMethod::Triangle;
    int step = 1; // the step the detection values come in (1 when every value can occur)
    BackgroundSpread background;
    QString note;
};

// The triangle threshold, taken over the merged steps where the values come in steps (empty values
// between filled ones), and checked: it must detect no value within SpreadSds SDs of the
// background's peak, and at most MostDetectedShare of the picture. A triangle threshold that fails
// gives way to the background's peak plus BackgroundSds SDs; when that detects too much as well, no
// threshold is suggested.
ThresholdSuggestion suggestThreshold(const DetectionHistogram &histogram);

} // namespace tess
