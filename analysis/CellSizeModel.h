#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tess {

// The object sizes of a picture as what they are: single cells, whose log size is normal with its own
// spread, clumps of k = 2, 3, ... touching cells, whose size is the sum of k single cells, specks
// (debris, noise) with a log-normal of their own at least four times smaller than a cell, and other
// objects (cut cells, merged sheets), spread evenly over the log sizes. Fitted by maximum likelihood
// (EM) to the objects of more than SmallestModelledSize pixels.
struct CellSizeModel {
    double logMean = 0;   // mu: mean of the natural log of a single cell's size
    double logSpread = 0; // sigma: its standard deviation
    // weights[0] the other objects, weights[k] objects of k cells (k = 1 .. clumpOrders); with the
    // specks' weight they add up to 1.
    std::vector<double> weights;
    double speckWeight = 0, speckLogMean = 0, speckLogSpread = 1;
    double otherLow = 0, otherHigh = 0; // log sizes over which the other objects are spread
    uint32_t objects = 0;               // objects fitted
    double singleCells = 0;             // objects the model takes for single cells (expected)
    double specks = 0;                  // and for specks
    double clumpPixelShare = 0;         // share of the objects' pixels in objects of two or more cells
    double logLikelihood = 0;
    int iterations = 0;

    // The mean size of a single cell, exp(mu + sigma^2 / 2), and its standard error from the single cells
    // (the delta method over mu and sigma estimated from that many cells).
    double meanCellSize() const;
    double meanCellSizeError() const;
    int clumpOrders() const { return int(weights.size()) - 1; }

    // Log-normal parameters of the objects of k cells: the sum of k single cells taken as log-normal with
    // the sum's mean and variance.
    double orderLogMean(int k) const;
    double orderLogSpread(int k) const;
    // The density of objects of k cells (k = 0: the other objects, k = SpeckComponent: the specks) at a
    // size, in objects per unit of log size, for all objects fitted.
    double density(int k, double size) const;
    double weight(int k) const;
    // The share of objects of k cells whose size lies strictly between low and high, and their summed size
    // as a share of their number (so that sum / share is their mean).
    double shareBetween(int k, double low, double high) const;
    double sizeBetween(int k, double low, double high) const;

private:
    // The log-normal of the objects of k cells or of the specks; false for the other objects.
    bool logNormalOf(int k, double &mu, double &sd) const;
};

inline constexpr int SpeckComponent = -1;

struct CellSizeFit {
    std::optional<CellSizeModel> model;
    QString failure; // why there is no model, in one line
};

// Objects of at most this size are noise to the model, as to the suggested range.
inline constexpr uint32_t SmallestModelledSize = 4;
// The fewest objects the model fits, and the fewest single cells it must see.
inline constexpr uint32_t FewestModelledObjects = 5;

// Fits the model to the object sizes (entries of 0 are no objects).
CellSizeFit fitCellSizeModel(const std::vector<uint32_t> &labelSizes);

} // namespace tess
