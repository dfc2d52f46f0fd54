#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/SizeScale.h"
#include "analysis/WorkingBitmaps.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

namespace tess::cli {

// The two size sliders, the only state that one image of a batch hands on to the next.
struct SizeSliders {
    PlainSlider lower;
    PlainSlider upper;
    bool operator==(const SizeSliders &other) const;
};

// What one worker analyses in: its own state and bitmaps, kept from file to file so that images of
// the same size reuse the memory of the last one.
struct BatchWorker {
    AnalysisState state;
    WorkingBitmaps bitmaps;
};

// The outcome of one file: its record text, or its error line; and the sliders as the file left them.
// A failed output of the file's own fails the run but keeps the record.
struct FileOutcome {
    std::string record;
    std::string error;
    SizeSliders after;
    std::string messages;     // what the decoders said (Qt's messages) while the file was analysed
    std::string warning = {}; // the lines that warn of a picture far darker than its range, or of clumps
    std::string objects = {}; // the image's rows of the table of objects (--objects)
    bool outOfMemory = false;
    std::string outputError = {}; // a file of its own (its outline picture) that could not be written; the
                                  // record is written all the same
};

// Told when the writer begins to wait for file k, and when file k's lines are about to be written.
struct BatchProgress {
    std::function<void(qsizetype k)> waiting;
    std::function<void()> writing;
};

// Analyses one file with the sliders as the files before it left them.
using AnalyseFile = std::function<FileOutcome(const QString &file, const SizeSliders &before, BatchWorker &worker)>;

// Runs analyse on every file with up to jobs threads and writes the records to out (and the rows
// of the objects, when objects is given, to it) and the error lines to err in the order of the files, exactly as one thread going through them in order would.
// The sliders each file starts with are worked out in order from the images' headers; a file whose
// outcome leaves the sliders otherwise than its header foretold (a picture that fails to decode), and
// a file that ran out of memory (perhaps only for the memory the other workers held), are analysed
// again in order with the sliders of the sequential run, so the output does not depend on the number
// of jobs. Returns 1 when any file failed, 0 otherwise. Throws OutputFailure, having stopped the
// workers, as soon as out or err fails.
int runInOrder(const QStringList &files, const SizeSliders &start, int jobs, const AnalyseFile &analyse,
               std::ostream &out, std::ostream &err, const BatchProgress &progress, std::ostream *objects = nullptr);

// The number of jobs when none is asked for: the processor cores there are.
int defaultJobs();

} // namespace tess::cli
