#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tess {

// Which picture of a stack (an ImageJ or OME-TIFF file of several channels, slices or frames, or a
// TIFF of several pages) to read, and how its channels become red, green and blue. Pictures that are
// not stacks are read as they are, whatever the choice.
struct StackChoice {
    enum class Planes {
        First,         // the first slice of the first frame, with a notice that more are there
        Slice,         // the slice and frame below
        MaxProjection, // the brightest sample of every slice of the frame below, per channel
    };
    Planes planes = Planes::First;
    int slice = 1; // 1-based
    int frame = 1; // 1-based
    // The stack channel (1-based) read as red, green and blue; 0 for none. Unset: the file's own
    // colours where it has them, otherwise channel 1 red, 2 green, 3 blue.
    std::optional<std::array<int, 3>> map;
    // Not a picture at all: the window measures the biofilm structure of each stack of the drop, over
    // all the slices of the frame, instead of counting cells. The readers ignore it.
    bool structure = false;
};

// What a picture tells beyond its pixels: which of its channels, slices and frames were read and the
// size of its pixels. Empty for an ordinary picture.
struct PictureFacts {
    int channels = 1, slices = 1, frames = 1; // the stack's extent; all 1 for an ordinary picture
    // The stack channels read as red, green and blue ("2,1,0": red channel 2, green channel 1, no
    // blue) and where the mapping came from; empty for a picture that is not a stack of channels.
    QString channelMap;
    QString channelMapSource;
    // The slice read ("3", or "max" for a projection of all of them) and the frame ("1"); empty for a
    // picture of one slice and frame.
    QString slice;
    QString frame;
    // The width and height of a pixel in micrometres, and where they were declared; none when the
    // picture is not calibrated.
    std::optional<double> pixelWidthUm, pixelHeightUm;
    QString pixelSizeSource;
    // The distance between neighbouring slices in micrometres, and where it was declared; none when
    // the file does not tell it.
    std::optional<double> sliceSpacingUm;
    QString sliceSpacingSource;
};

// Reads "0.108um", "0.108µm" or "108nm" as micrometres; none for any other text.
std::optional<double> lengthInMicrometres(const QString &text);

} // namespace tess
