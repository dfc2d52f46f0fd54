#pragma once

#include "intake/StackChoice.h"

#include <QString>

#include <functional>
#include <optional>

class QDateTime;
class QObject;

namespace tess {

// The user's answer when a drop would write over filled cells of a results table.
enum class DropTarget { Replace, BelowLastFilled, Cancel };

// The user's answer when a command would write the image on show over another image's value.
enum class RecountChoice { OwnCell, Replace, Cancel };

// The answer to the question asked when the window closes with values neither exported nor saved:
// export them, close without keeping them, stay, or save them as a results file.
enum class CloseChoice { Export, CloseWithoutExporting, Cancel, Save };

// The answer at start when a window ended without closing and left its results: restore them,
// discard them, or (closing the box) keep them for the next start.
enum class RecoveryChoice { Restore, Discard, Later };

// Everything the window asks or tells the user in a box of its own, and the hand-over of a saved
// workbook to the desktop. The window has one: DesktopDialogs shows the boxes; tests pass their own.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The standard error box, and a notice (information icon) about something that went right but
    // needs attention.
    virtual void showError(const QString &message) = 0;
    virtual void showNotice(const QString &message) = 0;
    // A file was saved but could not be shown: the message and a way to open the folder it lies in.
    virtual void showSavedFile(const QString &message, const QString &folder) = 0;

    // Whether a drop writes over filled cells, below them, or not at all.
    virtual DropTarget askDropTarget(const QString &question) = 0;
    // Whether a recount writes into the image's own cell (offered when the column has room for it),
    // over the other image's value in the selected cell, or not at all.
    virtual RecountChoice askRecountTarget(const QString &question, bool ownCellOffered) = 0;
    // Whether to put each group of channel files of a drop together into one colour picture (true) or
    // to analyse every file alone.
    virtual bool askToPairChannels(const QString &question) = 0;
    // How to read the stacks of a drop, the first of which is file with the extent facts tell; none
    // cancels the drop. Boxes that do not ask read each stack's first slice with its own mapping.
    virtual std::optional<StackChoice> askStackChoice(const QString &file, const PictureFacts &facts)
    {
        (void)file;
        (void)facts;
        return StackChoice{};
    }
    // Whether to save or export the results before the window closes.
    virtual CloseChoice askBeforeClosing() = 0;
    // Whether to restore the results a window left when it ended without closing, saved at savedAt.
    virtual RecoveryChoice askToRecover(const QDateTime &savedAt) = 0;

    // The name of a results file to save to (save true) or to open, starting at suggested; an empty
    // text when the user cancelled.
    virtual QString chooseResultsFile(bool save, const QString &suggested) = 0;

    // Hands a saved workbook to the desktop's opener and calls done(true) once an application took it,
    // done(false) when none could; done runs from the event queue while context lives.
    virtual void openDocument(const QString &path, QObject *context, std::function<void(bool)> done) = 0;
};

} // namespace tess
