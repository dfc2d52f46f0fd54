/*
 * Plays the user for tests of the window: it sends drops, clicks and cell edits straight to the
 * widgets, and stands in for the dialogs. The window runs its commands from the event loop, so a
 * gesture is followed by finishCommands, which pumps events until no command is active or waiting;
 * only then do checks see results. While a command runs, ErrorCatcher records what it is told or
 * asked and returns the preset answers, and DuringBatch can act in the middle of it. The picture
 * helpers at the end write the input files.
 */
#include "AppTestSupport.h"

#include "base/FileName.h"

#include "app/CommandInput.h"
#include "app/CommandQueue.h"
#include "app/ResultsExport.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace tess::test {

namespace {
// False means either that no widget up to the window accepts drops or that the enter or drop event
// was refused. As in Qt, the drop is sent only after the enter event was accepted.
bool deliver(QWidget &form, QWidget *over, const QMimeData &data)
{
    const QPoint inForm = over->mapTo(&form, over->rect().center());
    QWidget *target = form.childAt(inForm);
    if (!target)
        target = &form;
    // The climb stops at the window itself, so the check after it must ask again whether that
    // widget accepts drops.
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    if (!target || !target->acceptDrops())
        return false;
    const QPoint at = target->mapFrom(&form, inForm);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
} // namespace

void typeIntoCell(QAbstractItemView *grid, int column, int row, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    if (!index.isValid())
        qFatal("no cell (%d, %d)", column, row);
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    const std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    if (!line)
        qFatal("the cell's editor is no line edit");
    line->setText(text);
    // No view opened this editor, so nothing else would commit its text; the delegate has to be
    // told directly.
    delegate->setModelData(line, grid->model(), index);
}

bool dropFilesOnly(QWidget &form, QWidget *over, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    // As a file manager gives them: every byte of the name that is not plain ASCII percent-encoded.
    for (const QString &path : paths)
        urls << QUrl::fromEncoded("file://" + fileNameBytes(path).toPercentEncoding("/"));
    data.setUrls(urls);
    return deliver(form, over, data);
}

bool dropFiles(QWidget &form, QWidget *over, const QStringList &paths)
{
    const bool taken = dropFilesOnly(form, over, paths);
    runQueuedCommands(form);
    return taken;
}

void runQueuedCommands(QWidget &form)
{
    // Delivers the calls queued for the window first. Until they have run, there may be no active
    // or queued command, and finishCommands would return at once.
    QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
    finishCommands(form);
}

void finishCommands(QWidget &form)
{
    const auto *queue = form.findChild<CommandQueue *>(QString(), Qt::FindDirectChildrenOnly);
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while ((CommandInput::active() || (queue && !queue->empty())) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Still active here means the five minutes ran out.
    if (CommandInput::active())
        qFatal("the window's command did not end");
}

bool dropText(QWidget &form, QWidget *over, const QString &text)
{
    QMimeData data;
    data.setText(text);
    return deliver(form, over, data);
}

ShownWindow::ShownWindow()
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("window not active");
}

void ShownWindow::drop(const QStringList &paths)
{
    // A failed QVERIFY leaves only this function; the calling test goes on, marked as failed.
    QVERIFY(dropFiles(form, &form, paths));
}

void ShownWindow::click(const char *button)
{
    QTest::mouseClick(control<QPushButton>(form, button), Qt::LeftButton);
    finishCommands(form);
}

ErrorCatcher::~ErrorCatcher()
{
    // A QPointer turns null when its process object is deleted, so the wait is for deletion, and
    // with no openers it ends at once.
    const auto ended = [this] {
        return std::all_of(openers.begin(), openers.end(), [](const QPointer<QProcess> &p) { return p.isNull(); });
    };
    if (!QTest::qWaitFor(ended, 20000))
        qWarning("an opener was still running at the end of the test");
}

// Called before the question is recorded and the answer read, so the hook can still change the
// answer of the box it interrupts.
void ErrorCatcher::open() const
{
    if (whileOpen)
        whileOpen();
}

void ErrorCatcher::showError(const QString &message)
{
    open();
    messages << message;
}

void ErrorCatcher::showNotice(const QString &message)
{
    open();
    notices << message;
}

void ErrorCatcher::showSavedFile(const QString &message, const QString &)
{
    open();
    notices << message;
}

std::optional<StackChoice> ErrorCatcher::askStackChoice(const QString &file, const PictureFacts &facts)
{
    open();
    stackQuestions << QStringLiteral("%1: %2 channel(s), %3 slice(s), %4 frame(s)")
                          .arg(QFileInfo(file).fileName())
                          .arg(facts.channels)
                          .arg(facts.slices)
                          .arg(facts.frames);
    return stackAnswer;
}

DropTarget ErrorCatcher::askDropTarget(const QString &question)
{
    open();
    questions << question;
    return dropAnswer;
}

CloseChoice ErrorCatcher::askBeforeClosing()
{
    open();
    ++closeQuestions;
    return closeAnswer;
}

RecoveryChoice ErrorCatcher::askToRecover(const QDateTime &savedAt)
{
    open();
    recoveryQuestions << savedAt;
    return recoveryAnswer;
}

QString ErrorCatcher::chooseResultsFile(bool, const QString &)
{
    open();
    return resultsFile;
}

void ErrorCatcher::openDocument(const QString &path, QObject *context, std::function<void(bool)> done)
{
    openers << openWithDesktop(opener, path, context, std::move(done));
}

bool ErrorCatcher::askToPairChannels(const QString &question)
{
    open();
    pairQuestions << question;
    return pairAnswer;
}

RecountChoice ErrorCatcher::askRecountTarget(const QString &question, bool ownCellOffered)
{
    open();
    // A set recountAsker takes the question over entirely: it is not added to recountQuestions.
    if (recountAsker)
        return recountAsker(question, ownCellOffered);
    recountQuestions << question;
    return recountAnswer;
}

DuringBatch::DuringBatch(QWidget *image1, std::function<void()> onPaint) : action(std::move(onPaint))
{
    image1->installEventFilter(this);
}

bool DuringBatch::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && CommandInput::active() && !ran) {
        // Set before the action, which may itself process events and cause another paint; the
        // action would otherwise start again inside itself.
        ran = true;
        action();
    }
    return false;
}

// Squares are 3 rows high and alternately 3 and 4 columns wide, so 9 and 12 pixels, on a pitch of
// 6 that keeps them apart. At width 30 the offset wraps at 24: squares 0 to 3 start at columns 2,
// 8, 14 and 20, and square 4 at column 2 of row 8. The width must exceed 6, and squares below the
// bottom edge are clipped, so the height must suit the count.
QString saveCells(const QTemporaryDir &dir, const QString &name, int width, int height, int cells)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int i = 0; i < cells; ++i)
        painter.fillRect(2 + (i * 6) % (width - 6), 2 + ((i * 6) / (width - 6)) * 6, 3 + i % 2, 3, QColor(200, 0, 0));
    painter.end();
    return saveImage(dir, name, image);
}

QString saveImage(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    // The suffix of the name selects the file format.
    const QString path = QDir(dir.path()).filePath(name);
    if (!image.save(path))
        qFatal("cannot save %s", qPrintable(path));
    return path;
}

} // namespace tess::test
