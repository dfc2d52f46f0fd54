#include "cli/OrderedBatch.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace tess::cli {
namespace {

std::string describe(const SizeSliders &s)
{
    return std::to_string(s.lower.maximum()) + "/" + std::to_string(s.lower.position()) + " " +
           std::to_string(s.upper.maximum()) + "/" + std::to_string(s.upper.position()) + " " +
           std::to_string(s.upper.frequency());
}

// The writer must hand every file the sliders that the files before it left, even where a header
// foretold them wrongly, whatever the number of jobs. The analysis here prints the sliders it
// started from, fits them to the decoded size, and fails on the files named "broken" although their
// headers tell a size.
TEST(OrderedBatch, EveryFileStartsFromTheSlidersOfTheSequentialRun)
{
    QTemporaryDir dir;
    const auto png = [&](int width, int height, const QString &name) {
        const QString path = dir.filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::black);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile whole(png(300, 200, QStringLiteral("whole.png")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(broken);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(40));
    }
    const QString a = png(30, 20, QStringLiteral("a.png")), b = png(7, 5, QStringLiteral("b.png"));
    const QStringList files = {a, broken, b, broken, broken, a, dir.filePath(QStringLiteral("none.tif")), b, a};

    const AnalyseFile analyse = [](const QString &file, const SizeSliders &before, BatchWorker &worker) {
        FileOutcome outcome{{}, {}, before, {}};
        if (file.endsWith(QLatin1String("broken.png")) || !QFile::exists(file)) {
            outcome.error = "failed " + describe(before) + "\n";
            return outcome;
        }
        const QImage image(file);
        worker.state.ImageWidth = uint32_t(image.width());
        worker.state.ImageHeight = uint32_t(image.height());
        UpdateSizeScale(worker.state, outcome.after.lower, outcome.after.upper);
        outcome.record = "from " + describe(before) + " to " + describe(outcome.after) + "\n";
        return outcome;
    };
    // a lower slider that is not at 0 and an upper slider whose maximum history decides whether it
    // sits at its right end
    const SizeSliders start{PlainSlider(300, 20), PlainSlider(5000, 5000)};
    const auto run = [&](int jobs) {
        std::ostringstream out, err;
        const int status = runInOrder(files, start, jobs, analyse, out, err, {[](qsizetype) {}, [] {}});
        return std::tuple{status, out.str(), err.str()};
    };
    const auto one = run(1);
    EXPECT_EQ(std::get<0>(one), 1);
    for (int jobs : {2, 3, 9})
        EXPECT_EQ(run(jobs), one) << jobs << " jobs";
}

} // namespace
} // namespace tess::cli
