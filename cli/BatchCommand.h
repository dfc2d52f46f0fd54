#pragma once

#include "BatchOptions.h"

#include <QImage>
#include <QStringList>

#include <ostream>

namespace tess::cli {

// Analyses the images one after the other with one analysis state and one pair of size sliders, as
// the window does with a drop, and prints a record per image. A file that cannot be analysed gets an
// error line on err instead; the others go on. Returns 1 when any file failed, 0 otherwise.
int runBatch(const BatchOptions &options, std::ostream &out, std::ostream &err, bool showProgress);

// The biofilm structure of every z-stack and channel (--structure), one record each, in the order of
// the files; as runBatch otherwise.
int runStructureBatch(const BatchOptions &options, std::ostream &out, std::ostream &err);

// Writes a picture as PNG under target, whole or not at all (through a hidden file renamed once it
// is complete); the reason when it cannot be written.
QString writePictureFile(const QString &target, const QImage &picture);

// The whole command: reads the arguments (without the program name) and runs the batch.
// Exit status 2 for a bad command line, OutputFailedStatus (3) when the records could not be
// written (the batch stops at the first failed write, with one line naming the cause on err).
int runCommandLine(const QStringList &arguments, std::ostream &out, std::ostream &err, bool showProgress);

} // namespace tess::cli
