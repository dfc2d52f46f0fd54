#include "CellSizeModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tess {
namespace {

// Sizes up to this many pixels are fitted one by one; larger ones in groups 0.5 % apart, far finer
// than any single-cell spread.
constexpr uint32_t ExactSizes = 1024;
constexpr double GroupWidth = 0.005;
// The narrowest and widest single-cell spread the fit considers. Cells of one kind from a single
// picture are never as uniform as 3 %; a spread beyond 0.5 (sizes over a factor of e from one quartile to
// the other) is no population of single cells, and the fit takes it as unresolved.
constexpr double NarrowestSpread = 0.03;
constexpr double WidestSpread = 0.5;
// Clumps of more cells than this are left to the other objects: they add little to the fit of the
// single cells and would only cost time.
constexpr int HighestOrder = 48;
constexpr int MostIterations = 400;
// How much less likely per object a fit with a population of single cells may be than the best fit.
constexpr double WorseFitPerObject = 0.1;
// How many single-cell spreads the cells' median must lie above the smallest size fitted.
constexpr double ClearSpreads = 3.0;
// Cells are seen alone: a fit that takes many times more objects for pairs than for single cells has
// found debris where single cells would be and takes the cells for its pairs, and one that takes many
// times more objects for specks than for single cells, specks clear of the smallest sizes, has taken
// the cells for specks and their clumps for cells.
constexpr double MostPairsPerCell = 5.0;
constexpr double MostSpecksPerCell = 4.0;
constexpr int ScoutIterations = 60;
// Specks (debris, noise, bits of cells) are objects of their own log-normal, at least four times
// smaller than a single cell; without them a field with more specks than cells takes the specks for
// the cells and the cells for their clumps. Their spread lies between 0.1 and 1.
const double LogSpeckGap = std::log(4.0);
constexpr double SpeckSpreads[2] = {0.1, 1.0};
// A weight never falls to 0, so that a component can come back as mu moves.
constexpr double SmallestWeight = 1e-7;

const double LogTwoPi = std::log(2 * std::numbers::pi);

struct Group {
    double x = 0;      // mean log size
    double count = 0;  // objects
    double pixels = 0; // their summed size
};

std::vector<Group> groupsOf(const std::vector<uint32_t> &labelSizes, uint32_t &largest)
{
    // Most objects are small: those are counted size by size, only the larger ones are sorted.
    std::vector<uint32_t> counts(ExactSizes + 1, 0);
    std::vector<uint32_t> larger;
    largest = 0;
    for (const uint32_t s : labelSizes) {
        if (s <= SmallestModelledSize)
            continue;
        largest = std::max(largest, s);
        if (s <= ExactSizes)
            ++counts[s];
        else
            larger.push_back(s);
    }
    std::sort(larger.begin(), larger.end());
    std::vector<Group> groups;
    for (uint32_t s = SmallestModelledSize + 1; s <= ExactSizes; ++s)
        if (counts[s] > 0)
            groups.push_back({std::log(double(s)), double(counts[s]), double(counts[s]) * s});
    // Larger ones share a group 0.5 % wide on the log scale, at their mean log size.
    const double exactLog = std::log(double(ExactSizes));
    uint64_t lastKey = 0;
    bool open = false;
    for (const uint32_t s : larger) {
        const double x = std::log(double(s));
        const auto key = uint64_t((x - exactLog) / GroupWidth);
        if (!open || key != lastKey) {
            if (open)
                groups.back().x /= groups.back().count;
            groups.push_back({0, 0, 0});
            open = true;
        }
        lastKey = key;
        Group &g = groups.back();
        g.x += x;
        g.count += 1;
        g.pixels += double(s);
    }
    if (open)
        groups.back().x /= groups.back().count;
    return groups;
}

double normalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::numbers::sqrt2);
}

// The log-normal parameters of k cells for a single-cell spread: the variance of the sum of k cells
// over the square of its mean is (e^(sigma^2) - 1) / k.
double orderVariance(double sigma, int k)
{
    return std::log1p(std::expm1(sigma * sigma) / double(k));
}
// mu_k - mu: the sum's mean is k times the single cell's, exp(mu + sigma^2 / 2).
double orderOffset(double sigma, int k)
{
    return std::log(double(k)) + 0.5 * sigma * sigma - 0.5 * orderVariance(sigma, k);
}

// Clumps of more cells are never more common than clumps of fewer: without that, any population
// could pass for clumps of a small one (objects of 60 pixels as clumps of six specks of 10), however
// few clumps of two to five there are. The weights of the clump orders become their antitonic regression
// (adjacent violators pooled), which is the most likely set of weights under that order.
void clumpsFallWithOrder(std::vector<double> &weights)
{
    struct Block {
        double sum;
        int size;
    };
    std::vector<Block> blocks;
    for (size_t k = 2; k < weights.size(); ++k) {
        blocks.push_back({weights[k], 1});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].sum / blocks[blocks.size() - 2].size <
                                        blocks.back().sum / blocks.back().size) {
            blocks[blocks.size() - 2].sum += blocks.back().sum;
            blocks[blocks.size() - 2].size += blocks.back().size;
            blocks.pop_back();
        }
    }
    size_t k = 2;
    for (const Block &b : blocks)
        for (int i = 0; i < b.size; ++i)
            weights[k++] = b.sum / b.size;
}

class Fitter {
public:
    Fitter(std::vector<Group> sizeGroups, uint32_t largest) : groups(std::move(sizeGroups))
    {
        for (const Group &g : this->groups)
            objects += g.count;
        otherLow = std::log(double(SmallestModelledSize) + 0.5);
        otherHigh = std::log(double(largest)) + 0.05;
    }

    // EM from a start; returns the model after at most `iterations` steps and whether it converged.
    bool run(CellSizeModel &m, int iterations)
    {
        double previous = -INFINITY;
        lastChange = INFINITY;
        for (int i = 0; i < iterations; ++i) {
            resizeOrders(m);
            const double ll = expect(m);
            maximise(m);
            ++m.iterations;
            m.logLikelihood = ll;
            if (std::abs(ll - previous) < 1e-6 * objects)
                return true;
            lastChange = std::abs(ll - previous);
            previous = ll;
        }
        // A weight on its way to 0 moves the likelihood by ever less and takes long to arrive; a fit
        // whose likelihood changes by a thousandth per object has settled for what it tells.
        return lastChange < 1e-3 * objects;
    }

    CellSizeModel start(double mu) const
    {
        CellSizeModel m;
        m.logMean = mu;
        m.logSpread = 0.15;
        m.otherLow = otherLow;
        m.otherHigh = otherHigh;
        m.objects = uint32_t(objects);
        m.weights = {0.05, 0.6};
        m.speckWeight = 0.05;
        m.speckLogMean = std::min(std::log(8.0), mu - LogSpeckGap);
        m.speckLogSpread = 0.4;
        resizeOrders(m);
        return m;
    }

    // Single-cell numbers and the clumps' share of the pixels, after the fit.
    void finish(CellSizeModel &m)
    {
        expect(m);
        m.singleCells = sums[1].count;
        m.specks = specks.count;
        double clumpPixels = 0, pixels = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            pixels += groups[g].pixels;
            clumpPixels += groups[g].pixels * clumpResponsibility[g];
        }
        m.clumpPixelShare = pixels > 0 ? clumpPixels / pixels : 0;
    }

    const std::vector<Group> &fitted() const { return groups; }

private:
    // Weighted sums of the objects each component takes: count, log size and its square.
    struct Sums {
        double count = 0, x = 0, xx = 0;
    };

    // As many clump orders as the largest object holds cells (within HighestOrder); new orders start small.
    void resizeOrders(CellSizeModel &m) const
    {
        const double cell = std::exp(m.logMean + 0.5 * m.logSpread * m.logSpread);
        const int orders = std::clamp(int(std::ceil(std::exp(otherHigh) / cell)) + 1, 2, HighestOrder);
        if (int(m.weights.size()) - 1 != orders)
            m.weights.resize(size_t(orders) + 1, 1e-3);
        double total = m.speckWeight = std::max(m.speckWeight, SmallestWeight);
        for (double &w : m.weights)
            total += (w = std::max(w, SmallestWeight));
        for (double &w : m.weights)
            w /= total;
        m.speckWeight /= total;
    }

    // The E step: each group's responsibilities summed per component; returns the log-likelihood.
    double expect(const CellSizeModel &m)
    {
        const int orders = m.clumpOrders();
        sums.assign(size_t(orders) + 1, Sums{});
        specks = Sums{};
        clumpResponsibility.assign(groups.size(), 0.0);
        std::vector<double> mu(size_t(orders) + 1), sd(size_t(orders) + 1), logNorm(size_t(orders) + 1);
        for (int k = 1; k <= orders; ++k) {
            const double v = orderVariance(m.logSpread, k);
            mu[size_t(k)] = m.logMean + orderOffset(m.logSpread, k);
            sd[size_t(k)] = std::sqrt(v);
            logNorm[size_t(k)] = std::log(m.weights[size_t(k)]) - 0.5 * LogTwoPi - 0.5 * std::log(v);
        }
        const double other = m.weights[0] / (otherHigh - otherLow);
        const double speckNorm = std::log(m.speckWeight) - 0.5 * LogTwoPi - std::log(m.speckLogSpread);
        std::vector<double> p(size_t(orders) + 1);
        double ll = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            const double x = groups[g].x;
            double total = p[0] = (x >= otherLow && x <= otherHigh) ? other : 0;
            for (int k = 1; k <= orders; ++k) {
                const double z = (x - mu[size_t(k)]) / sd[size_t(k)];
                p[size_t(k)] = z * z < 80 ? std::exp(logNorm[size_t(k)] - 0.5 * z * z) : 0;
                total += p[size_t(k)];
            }
            const double zs = (x - m.speckLogMean) / m.speckLogSpread;
            const double speck = zs * zs < 80 ? std::exp(speckNorm - 0.5 * zs * zs) : 0;
            total += speck;
            total = std::max(total, 1e-300);
            const double n = groups[g].count;
            if (const double r = n * speck / total; r > 0) {
                specks.count += r;
                specks.x += r * x;
                specks.xx += r * x * x;
            }
            ll += n * std::log(total);
            for (int k = 0; k <= orders; ++k) {
                const double r = n * p[size_t(k)] / total;
                if (r == 0)
                    continue;
                Sums &s = sums[size_t(k)];
                s.count += r;
                s.x += r * x;
                s.xx += r * x * x;
                // Other objects larger than a single cell are clumps too, of cells beyond the orders
                // fitted or of merged sheets.
                if (k >= 2 || (k == 0 && x > m.logMean))
                    clumpResponsibility[g] += p[size_t(k)] / total;
            }
        }
        return ll;
    }

    // The expected log-likelihood of the cells' components for a spread, with mu at its best for that
    // spread (mu_k is mu plus an offset, so the best mu is a weighted mean).
    double expectedLogLikelihood(double sigma, double &mu) const
    {
        double num = 0, den = 0;
        for (size_t k = 1; k < sums.size(); ++k) {
            const double v = orderVariance(sigma, int(k));
            const double c = orderOffset(sigma, int(k));
            num += (sums[k].x - c * sums[k].count) / v;
            den += sums[k].count / v;
        }
        mu = den > 0 ? num / den : 0;
        double q = 0;
        for (size_t k = 1; k < sums.size(); ++k) {
            const double v = orderVariance(sigma, int(k));
            const double centre = mu + orderOffset(sigma, int(k));
            const Sums &s = sums[k];
            q += -0.5 * s.count * std::log(v) - (s.xx - 2 * centre * s.x + centre * centre * s.count) / (2 * v);
        }
        return q;
    }

    // The M step: weights from the responsibilities, the spread by golden-section search, mu with it.
    void maximise(CellSizeModel &m) const
    {
        for (size_t k = 0; k < sums.size(); ++k)
            m.weights[k] = sums[k].count / objects;
        clumpsFallWithOrder(m.weights);
        for (double &w : m.weights)
            w = std::max(w, SmallestWeight);
        m.speckWeight = std::max(specks.count / objects, SmallestWeight);
        double total = m.speckWeight;
        for (const double w : m.weights)
            total += w;
        for (double &w : m.weights)
            w /= total;
        m.speckWeight /= total;
        const double golden = (std::sqrt(5.0) - 1) / 2;
        double a = NarrowestSpread, b = WidestSpread, mu = m.logMean;
        double c = b - golden * (b - a), d = a + golden * (b - a);
        double fc = expectedLogLikelihood(c, mu), fd = expectedLogLikelihood(d, mu);
        while (b - a > 1e-5) {
            if (fc > fd) {
                b = d, d = c, fd = fc;
                c = b - golden * (b - a);
                fc = expectedLogLikelihood(c, mu);
            } else {
                a = c, c = d, fc = fd;
                d = a + golden * (b - a);
                fd = expectedLogLikelihood(d, mu);
            }
        }
        m.logSpread = 0.5 * (a + b);
        expectedLogLikelihood(m.logSpread, mu);
        m.logMean = mu;
        // The specks' own normal, kept a factor of four below the single cells.
        if (specks.count > 1e-3) {
            const double mean = specks.x / specks.count;
            const double variance = std::max(0.0, specks.xx / specks.count - mean * mean);
            m.speckLogMean = mean;
            m.speckLogSpread = std::clamp(std::sqrt(variance), SpeckSpreads[0], SpeckSpreads[1]);
        }
        m.speckLogMean = std::min(m.speckLogMean, m.logMean - LogSpeckGap);
    }

    std::vector<Group> groups;
    double objects = 0;
    double otherLow = 0, otherHigh = 0;
    std::vector<Sums> sums;
    Sums specks;
    double lastChange = INFINITY;

    std::vector<double> clumpResponsibility; // per group: the share of its objects taken for clumps
};

// Where a fit may start: the peaks of the smoothed distribution of log sizes (each object weighing the
// square root of its size, so that noise weighs little), and half and a third of the highest, which is
// where the single cells are when the highest peak is one of pairs or triplets.
std::vector<double> startingPoints(const std::vector<Group> &groups)
{
    constexpr double Bin = 0.05;
    const double lowest = groups.front().x, highest = groups.back().x;
    const size_t bins = size_t((highest - lowest) / Bin) + 1;
    std::vector<double> density(bins, 0.0);
    for (const Group &g : groups) {
        const double weight = g.count * std::sqrt(g.pixels / g.count);
        for (size_t b = 0; b < bins; ++b) {
            const double z = (lowest + (double(b) + 0.5) * Bin - g.x) / 0.1;
            if (z * z < 25)
                density[b] += weight * std::exp(-0.5 * z * z);
        }
    }
    std::vector<std::pair<double, double>> peaks; // height, log size
    for (size_t b = 0; b < bins; ++b) {
        const bool left = b == 0 || density[b] >= density[b - 1];
        const bool right = b + 1 == bins || density[b] > density[b + 1];
        if (left && right && density[b] > 0)
            peaks.push_back({density[b], lowest + (double(b) + 0.5) * Bin});
    }
    std::sort(peaks.rbegin(), peaks.rend());
    std::vector<double> starts;
    const auto add = [&](double x) {
        if (x < lowest)
            return;
        for (const double s : starts)
            if (std::abs(s - x) < 0.1)
                return;
        starts.push_back(x);
    };
    for (size_t i = 0; i < std::min<size_t>(peaks.size(), 3); ++i)
        add(peaks[i].second);
    if (!peaks.empty()) {
        add(peaks[0].second - std::log(2.0));
        add(peaks[0].second - std::log(3.0));
    }
    return starts;
}

} // namespace

double CellSizeModel::meanCellSize() const
{
    return std::exp(logMean + 0.5 * logSpread * logSpread);
}

double CellSizeModel::meanCellSizeError() const
{
    if (singleCells <= 1)
        return INFINITY;
    const double s2 = logSpread * logSpread;
    return meanCellSize() * std::sqrt((s2 + 0.5 * s2 * s2) / singleCells);
}

double CellSizeModel::orderLogMean(int k) const
{
    return logMean + orderOffset(logSpread, k);
}

double CellSizeModel::orderLogSpread(int k) const
{
    return std::sqrt(orderVariance(logSpread, k));
}

double CellSizeModel::weight(int k) const
{
    if (k == SpeckComponent)
        return speckWeight;
    return k >= 0 && k <= clumpOrders() ? weights[size_t(k)] : 0;
}

bool CellSizeModel::logNormalOf(int k, double &mu, double &sd) const
{
    if (k == SpeckComponent) {
        mu = speckLogMean, sd = speckLogSpread;
        return true;
    }
    if (k < 1 || k > clumpOrders())
        return false;
    mu = orderLogMean(k), sd = orderLogSpread(k);
    return true;
}

double CellSizeModel::density(int k, double size) const
{
    if (size <= 0)
        return 0;
    const double x = std::log(size);
    if (k == 0)
        return x >= otherLow && x <= otherHigh ? objects * weights[0] / (otherHigh - otherLow) : 0;
    double mu = 0, sd = 1;
    if (!logNormalOf(k, mu, sd))
        return 0;
    const double z = (x - mu) / sd;
    return objects * weight(k) * std::exp(-0.5 * z * z) / (sd * std::sqrt(2 * std::numbers::pi));
}

double CellSizeModel::shareBetween(int k, double low, double high) const
{
    if (low >= high)
        return 0;
    const double a = std::log(std::max(low, 1e-300)), b = std::log(high);
    if (k == 0)
        return std::max(0.0, std::min(b, otherHigh) - std::max(a, otherLow)) / (otherHigh - otherLow);
    double mu = 0, sd = 1;
    if (!logNormalOf(k, mu, sd))
        return 0;
    return normalCdf((b - mu) / sd) - normalCdf((a - mu) / sd);
}

double CellSizeModel::sizeBetween(int k, double low, double high) const
{
    if (low >= high)
        return 0;
    const double a = std::log(std::max(low, 1e-300)), b = std::log(high);
    if (k == 0) {
        const double from = std::max(a, otherLow), to = std::min(b, otherHigh);
        return to > from ? (std::exp(to) - std::exp(from)) / (otherHigh - otherLow) : 0;
    }
    double mu = 0, sd = 1;
    if (!logNormalOf(k, mu, sd))
        return 0;
    // The partial mean of a log-normal: E[s; a < ln s < b] = exp(mu + sd^2/2) (Phi(b') - Phi(a')),
    // with the bounds moved down by sd^2.
    return std::exp(mu + 0.5 * sd * sd) * (normalCdf((b - mu - sd * sd) / sd) - normalCdf((a - mu - sd * sd) / sd));
}

CellSizeFit fitCellSizeModel(const std::vector<uint32_t> &labelSizes)
{
    CellSizeFit out;
    uint32_t largest = 0;
    std::vector<Group> groups = groupsOf(labelSizes, largest);
    double objects = 0;
    for (const Group &g : groups)
        objects += g.count;
    if (objects == 0) {
        out.failure = QStringLiteral("there are no objects of more than %1 pixels").arg(SmallestModelledSize);
        return out;
    }
    if (objects < FewestModelledObjects) {
        out.failure = QStringLiteral("there are fewer than %1 objects of more than %2 pixels")
                          .arg(FewestModelledObjects)
                          .arg(SmallestModelledSize);
        return out;
    }
    Fitter fitter(groups, largest);
    // Every start is followed a little way; the best is then fitted to the end.
    std::vector<CellSizeModel> scouts;
    for (const double x : startingPoints(groups)) {
        CellSizeModel m = fitter.start(x);
        fitter.run(m, ScoutIterations);
        scouts.push_back(m);
    }
    std::vector<CellSizeModel> finals;
    for (CellSizeModel &m : scouts) {
        if (!fitter.run(m, MostIterations))
            continue;
        fitter.finish(m);
        finals.push_back(m);
    }
    if (finals.empty()) {
        out.failure = QStringLiteral("the fit of the object sizes did not settle");
        return out;
    }
    // A fit is a population of single cells when it sees them alone often enough (expected numbers: ten
    // objects of one size are ten, not 9.99999), and more often than a fifth of its pairs and a quarter of
    // its specks, and when they lie clear of the smallest size fitted: a population whose lower part is
    // cut off there is one of specks, noise or bits of cells. Fits without one (any population can pass
    // for the clumps of a smaller one never seen alone) take no part in the choice.
    const double smallestLog = std::log(double(SmallestModelledSize) + 0.5);
    const auto clear = [&](double mu, double sigma) { return mu - ClearSpreads * sigma >= smallestLog; };
    const auto population = [&](const CellSizeModel &m) {
        const double pairs = m.weights[2] * m.objects;
        const bool specksAreCells =
            m.specks > MostSpecksPerCell * m.singleCells && clear(m.speckLogMean, m.speckLogSpread);
        return m.singleCells + 0.5 >= FewestModelledObjects && clear(m.logMean, m.logSpread) &&
               pairs <= MostPairsPerCell * m.singleCells && !specksAreCells;
    };
    double bestLikelihood = -INFINITY;
    for (const CellSizeModel &m : finals)
        if (population(m))
            bestLikelihood = std::max(bestLikelihood, m.logLikelihood);
    // Of the fits about as likely as the best, the one that sees the most single cells: cells of half
    // the size explain pairs as well as single cells do but are seldom seen alone, and cells taken for
    // specks leave few objects to be single cells of the clumps' size.
    std::optional<CellSizeModel> best;
    for (const CellSizeModel &m : finals)
        if (population(m) && m.logLikelihood >= bestLikelihood - 3 && (!best || m.singleCells > best->singleCells))
            best = m;
    // A population much less likely than the best fit without one explains the sizes worse than specks
    // and clumps of a unit never seen alone: then there is none. The margin allows for the shape of real
    // cells, which no log-normal fits exactly (growing rods lose about 0.04 per object).
    double anyLikelihood = -INFINITY;
    for (const CellSizeModel &m : finals)
        anyLikelihood = std::max(anyLikelihood, m.logLikelihood);
    if (!best || best->logLikelihood < anyLikelihood - (3 + WorseFitPerObject * objects)) {
        out.failure = QStringLiteral("fewer than %1 objects look like single cells").arg(FewestModelledObjects);
        return out;
    }
    if (best->logSpread > WidestSpread - 0.01) {
        out.failure = QStringLiteral("the object sizes show no population of single cells: they vary too much "
                                     "in size around %1 pixels")
                          .arg(uint32_t(std::lround(best->meanCellSize())));
        return out;
    }
    out.model = best;
    return out;
}

} // namespace tess
