// The stack on show and the size of its pixels: the slice selector over the picture, and the pixel
// size typed in the size view, which stands for the one the files declare.
#include "Unit1.h"

#include "ErrorBox.h"
#include "ImageView.h"
#include "SizeDistributionView.h"
#include "SliceSelector.h"

#include "analysis/Error.h"

namespace tess {

void TForm1::buildSliceSelector()
{
    sliceSelector = new SliceSelector(Image1);
    connect(sliceSelector, &SliceSelector::chosen, this, guard(this, &TForm1::SliceChosen));
    connect(SizeView, &SizeDistributionView::pixelSizeTyped, this, guard(this, &TForm1::PixelSizeTyped));
}

void TForm1::SliceChosen()
{
    // The channels stay as the picture on show was read.
    StackChoice choice = sliceSelector->choice();
    choice.map = stackChoice.map;
    // Asked as for "Re-analyze current image": the value goes to the selected cell, not over another
    // picture's value without asking. Cancel shows the slice on show again.
    const std::optional<TableCell> target = askRecountTarget(Provenance.imageOnShow());
    if (!target) {
        sliceSelector->showPicture(Provenance.pictureOnShow());
        return;
    }
    const StackChoice before = std::exchange(stackChoice, choice);
    startGuarded(dialogs(), reanalyseSlice(*target, before, Provenance.imageOnShow()));
}

QCoro::Task<> TForm1::reanalyseSlice(TableCell target, StackChoice before, QString path)
{
    try {
        QCoro::Task<> analysing = reanalyseImage(target, path);
        co_await analysing;
    } catch (...) {
        // A slice that cannot be read leaves the picture on show as it was, and so its selector.
        stackChoice = before;
        sliceSelector->showPicture(Provenance.pictureOnShow());
        throw;
    }
}

void TForm1::PixelSizeTyped(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        givenPixelSizeUm.reset();
        SizeView->setPixelSizeNote(QStringLiteral("The pictures analysed from now on are calibrated as their files "
                                                  "declare."));
        updateSizeView();
        return;
    }
    // A bare number is taken in micrometres, as the box says, with a decimal point or comma.
    QString length = typed;
    length.replace(QLatin1Char(','), QLatin1Char('.'));
    bool plain = false;
    const double number = length.toDouble(&plain);
    const std::optional<double> um = plain ? std::optional<double>(number) : lengthInMicrometres(length);
    if (!um || !(*um > 0) || *um > 1e6)
        throw Error(QStringLiteral("'%1' is not a pixel size. Type the width of a pixel in micrometres, such as "
                                   "0.108, 0.108 \u00b5m or 108 nm, or leave the box empty for the size the files "
                                   "declare.")
                        .arg(typed));
    givenPixelSizeUm = um;
    SizeView->setPixelSizeNote(QStringLiteral("The pictures analysed from now on have pixels of %1 \u00b5m, whatever "
                                              "their files declare. Analyse the picture on show again to calibrate "
                                              "its values.")
                                   .arg(QLocale().toString(*um, 'g', 6)));
    updateSizeView();
}

PictureFacts TForm1::calibrated(PictureFacts facts) const
{
    if (givenPixelSizeUm) {
        facts.pixelWidthUm = facts.pixelHeightUm = givenPixelSizeUm;
        facts.pixelSizeSource = QStringLiteral("the pixel size typed in this view");
    }
    return facts;
}

} // namespace tess
