#pragma once

#include "intake/IntakeReaders.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tess {

// Channels saved as separate grey files, as confocal software exports them, are put together into one
// colour picture. A file is a channel file when its name without the extension ends, in any letter
// case, in "_C1", "_C2", "_C3" (red, green, blue), "_ch00", "_ch01", "_ch02" (red, green, blue), or
// "-red", "-green", "-blue"; the name before the ending is the stem. A name that begins with "C1-", "C2-"
// or "C3-" (as ImageJ names the channels it splits) is a channel file too, its stem the rest of it. The channel files of a folder
// with the same stem are one group, named by the folder and stem ("data/sample").

// The colour a channel file's name gives (0 red, 1 green, 2 blue), its stem path (folder and stem),
// the ending (or beginning) as the name spells it ("_C1", "-Red", "C1-") and whether it is numbered (_C1, _ch00) rather
// than named by its colour.
struct ChannelFileName {
    QString stemPath;
    int colour = 0;
    QString ending;
    bool numbered = false;
};
std::optional<ChannelFileName> channelFileName(const QString &path);

// The files of one picture: a single file (files[0] only, colours empty), or a group of channel
// files (red, green, blue; an empty name where the group has none of that colour).
struct PictureSource {
    QString name;                   // the file, or the group's stem path
    std::array<QString, 3> colours; // a group's files by colour; all empty for a single file
    QString refusal;                // why the group cannot be put together; empty when it can
    bool paired() const { return !colours[0].isEmpty() || !colours[1].isEmpty() || !colours[2].isEmpty(); }
    // The group's files as "red=sample_C1.tif;green=sample_C2.tif", file names without their folder;
    // empty for a single file.
    QString channelFilesText() const;
};

// The files in their order with the channel files of each stem gathered into one group, at the place
// of its first file. A channel file without partners stays a single file.
std::vector<PictureSource> groupChannelFiles(const QStringList &paths);

// The group of this name whose files channelFilesText gave ("red=sample_C1.tif;green=sample_C2.tif"),
// its files in the group's folder: the group as it was analysed, to be read again.
PictureSource channelGroupOf(const QString &name, const QString &channelFilesText);

// Whether any of the files would be gathered into a group.
bool hasChannelGroups(const QStringList &paths);

// A group is refused (its refusal set) when its numbered files skip one (_C1 and _C3 without _C2) or
// lack the first (_C2 and _C3 alone), since a file left behind would otherwise be counted as an empty
// channel, or when two of its files give one colour; when decoded, also when its files differ in size.

// Makes decodePicture and pictureHeaderSize read the group's name as its files put together. Kept for
// the run of the program; a later group of the same name replaces it.
void registerChannelGroup(const PictureSource &group);
// The registered group of this name, if any.
std::optional<PictureSource> registeredChannelGroup(const QString &name);

// The group decoded: each file read as the intake reads it, its brightest colour sample per pixel
// (the grey level of a grey picture) put into the group's colour, the others 0. Throws tess::Error
// for a group refused as above, or a file that cannot be read.
DecodedPicture decodeChannelGroup(const PictureSource &group);

} // namespace tess
