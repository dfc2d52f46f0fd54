#include "OrderedBatch.h"

#include "base/FileName.h"

#include "OutputCheck.h"
#include "intake/ImageIntake.h"

#include <QMessageLogContext>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace tess::cli {
namespace {

bool sameSlider(const PlainSlider &a, const PlainSlider &b)
{
    return a.position() == b.position() && a.maximum() == b.maximum() && a.frequency() == b.frequency();
}

// Qt's messages of the file a thread is analysing, kept with the file's outcome so that they come out
// in the order of the files.
thread_local std::string *heldMessages = nullptr;
QtMessageHandler passedOn = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (heldMessages) {
        *heldMessages += shownText(qFormatLogMessage(type, context, message)).toStdString() + "\n";
        return;
    }
    if (passedOn)
        passedOn(type, context, message);
}

class MessagesHeld {
public:
    MessagesHeld() { passedOn = qInstallMessageHandler(holdMessage); }
    ~MessagesHeld() { qInstallMessageHandler(passedOn); }
};

FileOutcome analyseHoldingMessages(const AnalyseFile &analyse, const QString &file, const SizeSliders &before,
                                   BatchWorker &worker)
{
    std::string messages;
    heldMessages = &messages;
    struct Release {
        ~Release() { heldMessages = nullptr; }
    } release;
    FileOutcome outcome = analyse(file, before, worker);
    outcome.messages = std::move(messages);
    return outcome;
}

// The sliders after a file has been analysed, foretold from its header; a header that tells no size
// foretells a file that fails before the size scale is fitted.
SizeSliders foretell(SizeSliders sliders, const QString &file)
{
    // What a decoder says about the header is said again when the file itself is analysed.
    std::string ignored;
    heldMessages = &ignored;
    const QSize size = pictureHeaderSize(file);
    heldMessages = nullptr;
    if (!size.isValid())
        return sliders;
    AnalysisState state;
    state.ImageWidth = uint32_t(size.width());
    state.ImageHeight = uint32_t(size.height());
    UpdateSizeScale(state, sliders.lower, sliders.upper);
    return sliders;
}

// The outcomes of the workers, handed to the writer in the order of the files: one promise a file,
// kept by the worker that analyses it, awaited by the run in order.
class Outcomes {
public:
    explicit Outcomes(qsizetype count) : promised(size_t(count))
    {
        awaited.reserve(promised.size());
        for (std::promise<FileOutcome> &p : promised)
            awaited.push_back(p.get_future());
    }
    void put(qsizetype k, FileOutcome outcome) { promised[size_t(k)].set_value(std::move(outcome)); }
    FileOutcome take(qsizetype k) { return awaited[size_t(k)].get(); }

private:
    std::vector<std::promise<FileOutcome>> promised;
    std::vector<std::future<FileOutcome>> awaited;
};

struct Workers {
    std::vector<std::thread> threads;
    std::atomic<bool> *stop = nullptr;
    ~Workers()
    {
        if (stop)
            *stop = true;
        for (std::thread &t : threads)
            t.join();
    }
};

} // namespace

bool SizeSliders::operator==(const SizeSliders &other) const
{
    return sameSlider(lower, other.lower) && sameSlider(upper, other.upper);
}

int defaultJobs()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int runInOrder(const QStringList &files, const SizeSliders &start, int jobs, const AnalyseFile &analyse,
               std::ostream &out, std::ostream &err, const BatchProgress &progress, std::ostream *objects)
{
    const qsizetype count = files.size();
    const int threads = int(std::min<qsizetype>(std::max(jobs, 1), count));
    const MessagesHeld held;
    BatchWorker own;
    SizeSliders sliders = start;
    int status = 0;
    const auto write = [&](const FileOutcome &outcome) {
        progress.writing();
        err << outcome.messages << outcome.warning;
        if (outcome.error.empty()) {
            out << outcome.record << std::flush;
            requireWritten(out, "the records to standard output");
            if (objects) {
                *objects << outcome.objects << std::flush;
                requireWritten(*objects, "the object table");
            }
        } else {
            err << outcome.error << std::flush;
            status = 1;
        }
        if (!outcome.outputError.empty()) {
            err << outcome.outputError << std::flush;
            status = 1;
        }
        requireWritten(err, "to standard error");
        sliders = outcome.after;
    };

    if (threads <= 1) {
        for (qsizetype k = 0; k < count; ++k) {
            progress.waiting(k);
            write(analyseHoldingMessages(analyse, files[k], sliders, own));
        }
        return status;
    }

    // The sliders each file is foretold to start with, from the headers alone.
    std::vector<SizeSliders> before;
    before.reserve(size_t(count));
    for (qsizetype k = 0; k < count; ++k)
        before.push_back(k == 0 ? start : foretell(before.back(), files[k - 1]));

    Outcomes outcomes(count);
    std::atomic<qsizetype> next = 0;
    std::atomic<bool> stop = false;
    Workers workers;
    for (int t = 0; t < threads; ++t)
        workers.threads.emplace_back([&] {
            BatchWorker worker;
            for (qsizetype k; !stop && (k = next++) < count;) {
                FileOutcome outcome{{}, {}, before[size_t(k)], {}};
                try {
                    outcome = analyseHoldingMessages(analyse, files[k], before[size_t(k)], worker);
                } catch (...) {
                    // Whatever escaped is raised again by the run in order.
                    outcome.error = "unexpected failure";
                    outcome.outOfMemory = true;
                }
                outcomes.put(k, std::move(outcome));
            }
        });
    // Should the run in order raise an error, the workers finish the file they are on and stop.
    workers.stop = &stop;

    for (qsizetype k = 0; k < count; ++k) {
        progress.waiting(k);
        FileOutcome outcome = outcomes.take(k);
        if (!(before[size_t(k)] == sliders) || outcome.outOfMemory)
            outcome = analyseHoldingMessages(analyse, files[k], sliders, own);
        write(outcome);
    }
    return status;
}

} // namespace tess::cli
