#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace tess {

// Asks for the name of a results file to save to (save true) or to open, starting at suggested, in
// the desktop's file box. An empty text means the user cancelled.
QString chooseResultsFile(QWidget *parent, bool save, const QString &suggested);

// Asks at start whether to restore the results a window left when it ended without closing, saved at
// the given time: restore them, discard them, or (closing the box) keep them for the next start.
enum class RecoveryChoice { Restore, Discard, Later };
RecoveryChoice askToRecover(QWidget *parent, const QDateTime &savedAt);

// Replace the boxes by functions, for tests; an empty function restores the box. Each returns the
// one it replaces.
using ResultsFileChooser = std::function<QString(bool save, const QString &suggested)>;
ResultsFileChooser setResultsFileChooser(ResultsFileChooser chooser);
using RecoveryQuestion = std::function<RecoveryChoice(const QDateTime &savedAt)>;
RecoveryQuestion setRecoveryQuestion(RecoveryQuestion question);

} // namespace tess
