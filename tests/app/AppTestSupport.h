#pragma once

#include "app/Dialogs.h"
#include "app/Unit1.h"

#include "app/ResultsGrid.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace tess::test {

// A control of the window by its object name; fails the test when there is none.
template <typename T> T *control(const QWidget &form, const char *name)
{
    T *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Types text into a cell of a grid as an edit committed in the cell's editor: through the grid's
// delegate, which tells a refused edit by the window's dialogs.
void typeIntoCell(QAbstractItemView *grid, int column, int row, const QString &text);

// Drops local files on the window at a point of the given control, the way Qt's window delivers
// a drop: to the control under the point, or the nearest parent that accepts drops. Returns
// whether a widget took the drop.
// The window takes a drop at once and runs the batch from its event queue: dropFiles also runs the
// batch before it returns; dropFilesOnly leaves it waiting in the queue, for runQueuedCommands.
bool dropFiles(QWidget &form, QWidget *over, const QStringList &paths);
bool dropFilesOnly(QWidget &form, QWidget *over, const QStringList &paths);
void runQueuedCommands(QWidget &form);
// Runs the event loop until the window's running command and those waiting for it have ended: the
// analyses go on from the event queue while the engine's thread works.
void finishCommands(QWidget &form);
bool dropText(QWidget &form, QWidget *over, const QString &text);

// The window's dialogs for tests: collects the messages the window would show in boxes, answers
// its questions (a recount over another image's value with "Replace" unless told otherwise, as
// the commands did before they asked), and hands saved workbooks to an opener that does nothing ("true") unless told
// otherwise. Pass it to the window: TForm1 form(&errors).
class ErrorCatcher : public Dialogs {
public:
    QStringList messages;  // error boxes
    QStringList notices;   // information boxes and saved files that could not be shown
    QStringList questions; // drops over filled cells
    DropTarget dropAnswer = DropTarget::Replace;
    QStringList recountQuestions;
    RecountChoice recountAnswer = RecountChoice::Replace;
    // The questions whether to put channel files together, and the answer.
    QStringList pairQuestions;
    bool pairAnswer = true;
    // Answers the recount question instead of recountAnswer when set.
    std::function<RecountChoice(const QString &question, bool ownCellOffered)> recountAsker;
    int closeQuestions = 0;
    CloseChoice closeAnswer = CloseChoice::Cancel;
    // The times of the results offered for recovery at start, and the answer.
    QList<QDateTime> recoveryQuestions;
    RecoveryChoice recoveryAnswer = RecoveryChoice::Later;
    // The results file chosen in the file box (both to save and to open); empty: the box cancelled.
    QString resultsFile;
    QString opener = QStringLiteral("true");
    // Runs while a box is open, before it is answered: a user who takes their time.
    std::function<void()> whileOpen;

    ErrorCatcher() = default;
    ErrorCatcher(const ErrorCatcher &) = delete;
    ErrorCatcher &operator=(const ErrorCatcher &) = delete;
    // Waits for the openers it started: none outlives the test that started it.
    ~ErrorCatcher() override;

    void showError(const QString &message) override;
    void showNotice(const QString &message) override;
    void showSavedFile(const QString &message, const QString &folder) override;
    DropTarget askDropTarget(const QString &question) override;
    RecountChoice askRecountTarget(const QString &question, bool ownCellOffered) override;
    bool askToPairChannels(const QString &question) override;
    // The stacks asked about ("stack.tif: 2 channel(s), 2 slice(s), 1 frame(s)") and the answer.
    QStringList stackQuestions;
    std::optional<StackChoice> stackAnswer = StackChoice{};
    std::optional<StackChoice> askStackChoice(const QString &file, const PictureFacts &facts) override;
    CloseChoice askBeforeClosing() override;
    RecoveryChoice askToRecover(const QDateTime &savedAt) override;
    QString chooseResultsFile(bool save, const QString &suggested) override;
    void openDocument(const QString &path, QObject *context, std::function<void(bool)> done) override;

private:
    void open() const;
    QList<QPointer<QProcess>> openers;
};

// The window shown and active, its message boxes caught, with the look-ups and gestures the tests
// that drop and click share.
struct ShownWindow {
    ErrorCatcher errors;
    TForm1 form{&errors};
    ShownWindow();
    ResultsGrid *grid(const char *name) { return control<ResultsGrid>(form, name); }
    // Drops the files on the window and runs the batch; fails the test when no control takes them.
    void drop(const QStringList &paths);
    void click(const char *button);
};

// Runs an action the first time Image1 is painted while a command runs: the user acting during a batch.
class DuringBatch : public QObject {
public:
    DuringBatch(QWidget *image1, std::function<void()> onPaint);
    bool ran = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override;

private:
    std::function<void()> action;
};

// An image of red squares on black (detected on the red channel at the default threshold), saved
// into dir under the given name.
QString saveCells(const QTemporaryDir &dir, const QString &name, int width, int height, int cells);

// Saves a picture into dir under the given name and returns its path.
QString saveImage(const QTemporaryDir &dir, const QString &name, const QImage &image);

// Points the desktop's documents folder into a temporary home for as long as it lives.
class TemporaryHome {
public:
    TemporaryHome() : previousHome(qgetenv("HOME")), previousConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome()
    {
        qputenv("HOME", previousHome);
        if (!previousConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", previousConfig);
    }
    QString path() const { return home.path(); }
    QString exports() const { return QDir(home.path()).filePath(QStringLiteral("Documents/Tessarine")); }

private:
    QTemporaryDir home;
    QByteArray previousHome, previousConfig;
};

// The desktop locale for one test, restored afterwards.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

} // namespace tess::test
