#pragma once

#include "SampleScale.h"
#include "StackChoice.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tess {

// What a stack file declares about one of its channels.
struct StackChannel {
    std::optional<SampleRange> range; // the display range the file gives the channel
    int primary = -1;                 // 0 red, 1 green, 2 blue by its colour or name; -1 none
};

// How the pages of a stack file hold its channels, slices and frames, as its ImageJ description or
// OME-XML declares them.
struct StackLayout {
    QString kind; // "ImageJ" or "OME-TIFF"; empty for a plain TIFF of several pages
    int channels = 1, slices = 1, frames = 1;
    // The page of plane (c, z, t), 0-based, in the file's order: order[0] varies fastest. -1 where
    // the file puts the plane elsewhere (another file of a set).
    std::array<char, 3> order = {'C', 'Z', 'T'};
    std::vector<int> pages; // explicit pages by plane index in that order; empty: page = plane index
    std::vector<StackChannel> channel;
    QString primarySource; // what the channels' colours come from ("the ImageJ colour tables", ...)
    std::optional<double> pixelWidthUm, pixelHeightUm;
    QString pixelSizeSource;
    std::optional<double> sliceSpacingUm; // the z step between slices, as the file declares it
    QString sliceSpacingSource;

    int page(int c, int z, int t) const;
    bool isStack() const { return channels * slices * frames > 1; }
};

// The ImageJ description's "key=value" line's value, or empty; description is the whole text.
QByteArray imageJValue(const QByteArray &description, const QByteArray &key);

// The layout an ImageJ description declares (with the per-channel ranges and colour tables of the
// IJMetadata tag's bytes, in the file's byte order); none when the description is not ImageJ's.
std::optional<StackLayout> imageJLayout(const QByteArray &description, const QByteArray &metadata,
                                        const std::vector<uint32_t> &metadataCounts, bool bigEndian);

// The layout of the first image of OME-XML; none when the text is not OME-XML. Throws tess::Error for
// OME-XML that cannot be read (named by path).
std::optional<StackLayout> omeLayout(const QByteArray &xml, const QString &path);

// A length with a unit ("micron", "µm", "um", "nm", "mm", "cm", "m", "inch") in micrometres; none
// for an unknown unit or "pixel".
std::optional<double> micrometresPer(const QString &unit);

// The channels read as red, green and blue (1-based, 0 for none) and where the mapping came from:
// the given one, else the file's colours and names, else channel 1 red, 2 green, 3 blue.
struct ChannelMap {
    std::array<int, 3> channel = {0, 0, 0};
    QString source;
    QString text() const;
};
ChannelMap resolveChannelMap(const StackLayout &layout, const std::optional<std::array<int, 3>> &given);

// The primary colour (0 red, 1 green, 2 blue) a colour stands for, -1 for none: one strong component
// with the others below half of it; magenta counts as red.
int primaryOfColour(int red, int green, int blue);

} // namespace tess
