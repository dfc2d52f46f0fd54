#include "OrderedBatch.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageLogContext>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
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
        *heldMessages += qFormatLogMessage(type, context, message).toStdString() + "\n";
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

// The sliders after a file of the given size has been analysed; a header that tells no size foretells
// a file that fails before the size scale is fitted.
// The size a PNG file's header gives, read from its first chunk. The PNG and TIFF decoders write
// their complaints about a broken file straight to the standard error, so their headers are read here.
QSize pngHeaderSize(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = in.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    const auto word = [&](int at) {
        return qint64(uchar(head[at])) << 24 | qint64(uchar(head[at + 1])) << 16 | qint64(uchar(head[at + 2])) << 8 |
               qint64(uchar(head[at + 3]));
    };
    const qint64 width = word(16), height = word(20);
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

// The size the first directory of a classic TIFF file gives (tags ImageWidth and ImageLength).
QSize tiffHeaderSize(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = in.read(8);
    if (head.size() < 8 || !(head.startsWith("II*") || head.startsWith("MM\0*")))
        return {};
    const bool little = head[0] == 'I';
    const auto number = [&](const QByteArray &bytes, int at, int length) {
        quint64 value = 0;
        for (int i = 0; i < length; ++i)
            value |= quint64(uchar(bytes[at + (little ? i : length - 1 - i)])) << (8 * i);
        return value;
    };
    if (!in.seek(qint64(number(head, 4, 4))))
        return {};
    const QByteArray countBytes = in.read(2);
    if (countBytes.size() < 2)
        return {};
    const QByteArray entries = in.read(qint64(number(countBytes, 0, 2)) * 12);
    quint64 width = 0, height = 0;
    for (int at = 0; at + 12 <= entries.size(); at += 12) {
        const quint64 tag = number(entries, at, 2), type = number(entries, at + 2, 2);
        const quint64 value = type == 3 ? number(entries, at + 8, 2) : type == 4 ? number(entries, at + 8, 4) : 0;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return {};
    return QSize(int(width), int(height));
}

// The sliders after a file has been analysed, foretold from its header; a header that tells no size
// foretells a file that fails before the size scale is fitted.
SizeSliders foretell(SizeSliders sliders, const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    QSize size;
    if (suffix == QLatin1String("png")) {
        size = pngHeaderSize(file);
    } else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
        size = tiffHeaderSize(file);
    } else {
        // What a decoder says about the header is said again when the file itself is analysed.
        std::string ignored;
        heldMessages = &ignored;
        size = QImageReader(file).size();
        heldMessages = nullptr;
    }
    if (!size.isValid())
        return sliders;
    AnalysisState state;
    state.ImageWidth = uint32_t(size.width());
    state.ImageHeight = uint32_t(size.height());
    UpdateSizeScale(state, sliders.lower, sliders.upper);
    return sliders;
}

// The outcomes of the workers, handed to the writer in the order of the files.
class Outcomes {
public:
    explicit Outcomes(qsizetype count) : done(size_t(count)) {}
    void put(qsizetype k, FileOutcome outcome)
    {
        {
            const std::lock_guard lock(mutex);
            done[size_t(k)] = std::move(outcome);
        }
        arrived.notify_all();
    }
    FileOutcome take(qsizetype k)
    {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return done[size_t(k)].has_value(); });
        FileOutcome outcome = std::move(*done[size_t(k)]);
        done[size_t(k)].reset();
        return outcome;
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::optional<FileOutcome>> done;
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
            if (objects)
                *objects << outcome.objects;
        } else {
            err << outcome.error << std::flush;
            status = 1;
        }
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
