#include "LoadWorkingImage.h"

#include "intake/ImageIntake.h"

namespace tess {

namespace {

void prepareForPicture(AnalysisState &state, WorkingBitmaps &bitmaps)
{
    state.ImageHeight = bitmaps.RgbBitmap.height;
    state.ImageWidth = bitmaps.RgbBitmap.width;
    bitmaps.LabelBitmap.resize(state.ImageWidth, state.ImageHeight);
    // The kept copy is filled by the size filter of an analysis that keeps it; until then it holds nothing.
    bitmaps.LabelCopyBitmap = LabelRaster{};

    state.LabelSizes.assign(1, 0);
    state.RedCellSizes.clear();
    state.GreenCellSizes.clear();
    state.BlueCellSizes.clear();
}

} // namespace

void LoadWorkingImage(AnalysisState &state, WorkingBitmaps &bitmaps, const QString &path, const StackChoice &choice)
{
    // Decoding is the only step that can refuse the file; everything is changed after it.
    DecodedPicture decoded = decodePicture(path, choice);

    bitmaps.Picture = picturePreview(decoded.rgb);
    bitmaps.PictureWarning = std::move(decoded.warning);
    bitmaps.PictureFacts = std::move(decoded.facts);
    bitmaps.RgbBitmap = std::move(decoded.rgb);
    prepareForPicture(state, bitmaps);
}

void ReloadWorkingImage(AnalysisState &state, WorkingBitmaps &bitmaps, RgbRaster rgb)
{
    bitmaps.RgbBitmap = std::move(rgb);
    prepareForPicture(state, bitmaps);
}

} // namespace tess
