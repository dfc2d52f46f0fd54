#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// The lines of a notice that lists files or warnings: the first ten, then how many more, so that the
// box stays within the screen.
QString shortList(const QStringList &lines, const QString &separator = QStringLiteral("\n"));

// The names of the files at paths, without their folders, as notices list them.
QStringList fileNames(const QStringList &paths);

} // namespace tess
