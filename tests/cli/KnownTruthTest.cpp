// How right the batch command's counts are on generated pictures whose cells are known: every
// ordinary kind of biofilm picture (support/BiofilmKinds.h), three seeds each, counted as a user
// would with --auto-range. The table of every count is printed before the goals are checked, so
// that a failing run shows where the counts go wrong; KnownTruth.DISABLED_Table prints it alone.
#include "CommandLineRun.h"

#include "support/BiofilmKinds.h"
#include "support/PictureFiles.h"
#include "support/TestImages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tess::cli {
namespace {

using test::BiofilmKind;

constexpr unsigned Seeds = 3;

// One channel of one picture: its truth beside what the command counted.
struct Row {
    BiofilmKind kind = BiofilmKind::Mixed;
    unsigned seed = 0;
    std::string channel;
    bool autoThreshold = false; // counted at the suggested threshold
    int truth = 0;
    std::optional<double> count, low, high; // effective_cells and its 95 % interval, when given
    bool intervalFields = false;            // the record has the interval's fields, null or not
    bool complete = false;                  // detection at the threshold used missed no cell pixel
    int threshold = 30;
    std::string range; // the size range counted, and whether it was suggested
    std::string note;  // the first line the command wrote to standard error, without its prefix
    // The same picture counted with the default range: the count, and whether the command warned of
    // clumps taken for cells then and with the suggested range.
    std::optional<double> defaultCount;
    bool defaultWarned = false, suggestedWarned = false;

    // The error in percent of the truth; a missing count is infinitely wrong.
    double error() const { return count ? 100.0 * (*count - truth) / truth : std::numeric_limits<double>::infinity(); }
    bool inside() const { return low && high && *low <= truth && truth <= *high; }
    std::string name() const
    {
        return std::string(test::kindName(kind)) + " " + std::to_string(seed) + " " + channel +
               (autoThreshold ? " --auto-threshold" : "");
    }
};

std::optional<double> number(const QJsonObject &record, const char *key)
{
    const QJsonValue v = record[QLatin1String(key)];
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// Writes the picture as a camera would give it (8-bit PNG, or a 16-bit PNG of 12-bit samples),
// runs the command on it and reads one row per channel of a species. Pictures of shot noise are
// counted at the suggested threshold, as others are when autoThreshold asks for it.
std::vector<Row> countPicture(BiofilmKind kind, unsigned seed, const QTemporaryDir &dir, bool autoThreshold = false)
{
    const test::BiofilmRecipe recipe = test::kindRecipe(kind, seed);
    const test::Biofilm film = test::makeBiofilm(recipe);
    const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(test::kindName(kind))).arg(seed));
    QStringList arguments = {QStringLiteral("--json"), QStringLiteral("--provenance"), QStringLiteral("--auto-range"),
                             QStringLiteral("--jobs"), QStringLiteral("1")};
    if (recipe.shotNoise) {
        test::writePng(path, recipe.width, recipe.height, 2, 16, film.samples, test::Biofilm::SignificantBits);
        autoThreshold = true;
    } else {
        EXPECT_TRUE(test::toImage(film.rgb).save(path));
    }
    if (autoThreshold)
        arguments << QStringLiteral("--auto-threshold");
    std::vector<Channel> channels = {Channel::Red};
    if (film.green.cells > 0) {
        channels.push_back(Channel::Green);
        arguments << QStringLiteral("--channel") << QStringLiteral("red,green");
    }
    const Output o = run(arguments << path);
    QStringList plainArguments = arguments;
    plainArguments.removeAll(QStringLiteral("--auto-range"));
    const Output plain = run(plainArguments);
    // Whether a run warned of clumps on the channel.
    const auto clumpsWarned = [&](const Output &run, const std::string &channel) {
        const std::string start =
            "tessarine-cli: warning: " + path.toStdString() + ": " + (channels.size() > 1 ? channel + ": " : "");
        for (size_t at = 0; (at = run.err.find(start, at)) != std::string::npos; at += start.size())
            if (run.err.compare(at + start.size(), 20, "the cell-size range ") == 0)
                return true;
        return false;
    };
    const QList<QByteArray> plainRecords = QByteArray::fromStdString(plain.out).split('\n');
    // The command's first word on a channel: its warning, which names the channel when there are
    // several, or what went wrong.
    const auto noteOn = [&](const std::string &channel) {
        const std::string prefix = "tessarine-cli: warning: " + path.toStdString() + ": ";
        const std::string named = channels.size() > 1 ? channel + ": " : "";
        for (size_t at = 0; at < o.err.size();) {
            const size_t end = std::min(o.err.find('\n', at), o.err.size());
            std::string line = o.err.substr(at, end - at);
            at = end + 1;
            if (line.rfind(prefix, 0) != 0)
                return line;
            line.erase(0, prefix.size());
            // The range it then counted with is in the table's own column.
            if (line.rfind(named, 0) == 0)
                return line.substr(named.size(), line.find("; counted with") - named.size());
        }
        return std::string();
    };

    std::vector<Row> rows;
    const QList<QByteArray> records = QByteArray::fromStdString(o.out).split('\n');
    for (size_t i = 0; i < channels.size(); ++i) {
        Row row;
        row.kind = kind;
        row.seed = seed;
        row.autoThreshold = autoThreshold;
        row.channel = channels[i] == Channel::Red ? "red" : "green";
        row.truth = (channels[i] == Channel::Red ? film.red : film.green).cells;
        row.note = noteOn(row.channel);
        const QJsonObject record =
            qsizetype(i) < records.size() ? QJsonDocument::fromJson(records[qsizetype(i)]).object() : QJsonObject();
        if (!record.isEmpty()) {
            row.count = number(record, "effective_cells");
            row.low = number(record, "effective_low");
            row.high = number(record, "effective_high");
            row.intervalFields =
                record.contains(QLatin1String("effective_low")) && record.contains(QLatin1String("effective_high"));
            row.threshold = record[QLatin1String("threshold")].toInt(30);
            row.range = std::to_string(record[QLatin1String("min_cell_size")].toInt()) + ".." +
                        std::to_string(record[QLatin1String("max_cell_size")].toInt()) + " " +
                        record[QLatin1String("range_source")].toString().toStdString();
        }
        row.complete = test::detectsCompletely(film, channels[i], row.threshold);
        if (qsizetype(i) < plainRecords.size())
            row.defaultCount = number(QJsonDocument::fromJson(plainRecords[qsizetype(i)]).object(), "effective_cells");
        row.defaultWarned = clumpsWarned(plain, row.channel);
        row.suggestedWarned = clumpsWarned(o, row.channel);
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> countEveryKind()
{
    QTemporaryDir dir;
    std::vector<Row> rows;
    for (const BiofilmKind kind : test::AllBiofilmKinds)
        for (unsigned seed = 1; seed <= Seeds; ++seed)
            for (const Row &row : countPicture(kind, seed, dir))
                rows.push_back(row);
    // Dim cells as the warning on them advises: at the suggested threshold, which looks for one at
    // which the cells are not cut apart.
    for (unsigned seed = 1; seed <= Seeds; ++seed)
        for (const Row &row : countPicture(BiofilmKind::DimCells, seed, dir, true))
            rows.push_back(row);
    return rows;
}

void printTable(const std::vector<Row> &rows)
{
    std::string table = "\nCounts of pictures of known truth (--auto-range; --auto-threshold for shot-noise and the "
                        "second rows of dim-cells, the T column):\n";
    char line[512];
    std::snprintf(line, sizeof line, "%-14s %4s %-5s %6s %9s %8s %-19s %-4s %-8s %3s %-20s %8s %-6s %s\n", "kind",
                  "seed", "ch", "truth", "count", "error %", "interval", "in?", "complete", "T", "range", "default",
                  "warned", "note");
    table += line;
    for (const Row &r : rows) {
        char count[32] = "-", error[32] = "-", interval[64] = "-";
        if (r.count) {
            std::snprintf(count, sizeof count, "%.1f", *r.count);
            std::snprintf(error, sizeof error, "%+.1f", r.error());
        }
        if (r.low && r.high)
            std::snprintf(interval, sizeof interval, "%.1f..%.1f", *r.low, *r.high);
        const char *inside = !r.intervalFields ? "-" : r.inside() ? "yes" : "NO";
        char plain[32] = "-";
        if (r.defaultCount)
            std::snprintf(plain, sizeof plain, "%+.1f", 100.0 * (*r.defaultCount - r.truth) / r.truth);
        std::snprintf(line, sizeof line, "%-14s %4u %-5s %6d %9s %8s %-19s %-4s %-8s %3d %-20s %8s %-6s %s\n",
                      test::kindName(r.kind), r.seed, r.channel.c_str(), r.truth, count, error, interval, inside,
                      r.complete ? "yes" : "no", r.threshold, r.range.c_str(), plain,
                      r.suggestedWarned ? "AUTO"
                      : r.defaultWarned ? "yes"
                                        : "no",
                      r.note.substr(0, 150).c_str());
        table += line;
    }
    table += "(default: the error of the default range; warned: of clumps with the default range, AUTO also with "
             "the suggested one)\n";
    std::cout << table << std::flush;
}

double medianAbsoluteError(const std::vector<Row> &rows)
{
    std::vector<double> errors;
    for (const Row &r : rows)
        errors.push_back(std::abs(r.error()));
    std::sort(errors.begin(), errors.end());
    const size_t n = errors.size();
    return n % 2 ? errors[n / 2] : (errors[n / 2 - 1] + errors[n / 2]) / 2;
}

std::string names(const std::vector<Row> &rows)
{
    std::string out;
    for (const Row &r : rows) {
        char error[32];
        std::snprintf(error, sizeof error, " (%+.1f %%)", r.error());
        out += "\n  " + r.name() + (r.count ? error : " (no count)");
    }
    return out;
}

// The goals every count is held to. A filament counts as its length in cell lengths, which its
// pixels (one cell's caps for many cells' length) do not exactly give: filaments are spared the
// 10 % bound, not the 50 % one.
TEST(KnownTruth, CountsOfEveryKindOfPictureMeetTheGoals)
{
    const std::vector<Row> rows = countEveryKind();
    printTable(rows);

    // The limits the README names: in a confluent monolayer the few cells seen alone are the smaller
    // ones (the count runs 5 to 15 % high); where detection is incomplete (dim cells cut apart by the
    // threshold) a count may be off by up to half, but it must then be warned of.
    std::vector<Row> beyondHalf, beyondTenth, judged, outside;
    for (const Row &r : rows) {
        const bool limit = r.kind == BiofilmKind::Filaments || r.kind == BiofilmKind::Monolayer;
        if (!(std::abs(r.error()) <= 50))
            beyondHalf.push_back(r);
        if (!r.complete) {
            if (!(std::abs(r.error()) <= 10) && r.note.find("cuts cells apart") == std::string::npos)
                beyondTenth.push_back(r);
            continue;
        }
        if (!(std::abs(r.error()) <= 10) && !limit)
            beyondTenth.push_back(r);
    }
    const double median = medianAbsoluteError(rows);
    std::cout << "median absolute error " << std::fixed << std::setprecision(2) << median << " % over " << rows.size()
              << " counts; " << beyondTenth.size() << " beyond 10 % (filaments aside), " << beyondHalf.size()
              << " beyond 50 % or missing" << std::endl;
    EXPECT_TRUE(beyondHalf.empty()) << "counts off by more than 50 % or missing:" << names(beyondHalf);
    EXPECT_TRUE(beyondTenth.empty()) << "counts off by more than 10 %:" << names(beyondTenth);
    EXPECT_LE(median, 3.0) << "median absolute error in percent";

    // Clumps are never silent: the default range, where it counts more than 10 % low, is warned of;
    // where it counts within 3 %, and with the suggested range, nothing is said of clumps.
    std::vector<Row> silent, noisy;
    for (const Row &r : rows) {
        if (!r.complete || !r.defaultCount)
            continue;
        const double plainError = 100.0 * (*r.defaultCount - r.truth) / r.truth;
        if (plainError < -10 && !r.defaultWarned)
            silent.push_back(r);
        if ((std::abs(plainError) <= 3 && r.defaultWarned) || (r.range.ends_with("suggested") && r.suggestedWarned))
            noisy.push_back(r);
    }
    EXPECT_TRUE(silent.empty()) << "default range more than 10 % low, no warning:" << names(silent);
    EXPECT_TRUE(noisy.empty()) << "clumps warned of where the range is sound:" << names(noisy);

    // The 95 % interval, judged where detection was complete, so that only the size model can miss.
    if (std::none_of(rows.begin(), rows.end(), [](const Row &r) { return r.intervalFields; })) {
        std::cout << "no record gives effective_low and effective_high: the intervals are not judged yet" << std::endl;
        return;
    }
    for (const Row &r : rows)
        if (r.complete) {
            judged.push_back(r);
            if (!r.inside())
                outside.push_back(r);
        }
    const size_t inside = judged.size() - outside.size();
    std::cout << "truth inside the interval in " << inside << " of " << judged.size() << " counts of complete detection"
              << std::endl;
    EXPECT_GE(judged.size(), 20u);
    EXPECT_GE(double(inside), 0.85 * double(judged.size())) << "truth outside the interval:" << names(outside);
}

// The table without the goals: --gtest_also_run_disabled_tests --gtest_filter=KnownTruth.DISABLED_Table
TEST(KnownTruth, DISABLED_Table)
{
    printTable(countEveryKind());
}

} // namespace
} // namespace tess::cli
