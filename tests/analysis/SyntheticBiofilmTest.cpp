// The pictures of known truth keep their word: the ordinary kinds are detected completely at the
// usual threshold, and the 12-bit camera's picture reaches the program in steps of about four levels.
#include "intake/ImageIntake.h"

#include "support/BiofilmKinds.h"
#include "support/PictureFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace tess {
namespace {

using test::BiofilmKind;

TEST(SyntheticBiofilm, EveryKindButTheDimCellsIsDetectedCompletelyAtThreshold30)
{
    for (const BiofilmKind kind : test::AllBiofilmKinds)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(test::kindName(kind)) + " " + std::to_string(seed));
            const test::Biofilm film = test::makeBiofilm(test::kindRecipe(kind, seed));
            EXPECT_EQ(film.red.complete, kind != BiofilmKind::DimCells);
            EXPECT_EQ(film.green.complete, kind == BiofilmKind::BleedThrough);
        }
}

TEST(SyntheticBiofilm, ShotNoisePictureReachesTheProgramInStepsOfAboutFourLevels)
{
    const test::BiofilmRecipe recipe = test::kindRecipe(BiofilmKind::ShotNoise, 1);
    const test::Biofilm film = test::makeBiofilm(recipe);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.png"));
    test::writePng(path, recipe.width, recipe.height, 2, 16, film.samples, test::Biofilm::SignificantBits);
    const DecodedPicture decoded = decodePicture(path);
    ASSERT_TRUE(decoded.rgb.pixels == film.rgb.pixels); // the truth's picture is the one the program counts

    // A photon is 64 * 255 / 4095 levels: between two levels in use lie two or three unused ones.
    std::array<bool, 256> used{};
    for (const uint8_t v : film.rgb.pixels)
        used[v] = true;
    int levels = 0;
    for (int v = 0; v < 256; ++v) {
        levels += used[size_t(v)];
        if (used[size_t(v)] && v < 255) {
            SCOPED_TRACE(v);
            EXPECT_FALSE(used[size_t(v + 1)]);
            EXPECT_FALSE(used[size_t(v + 2)]);
        }
    }
    EXPECT_GT(levels, 30); // from the dark background up to saturated cells
}

} // namespace
} // namespace tess
