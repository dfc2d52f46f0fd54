#include "BatchProgress.h"

#include <QWidget>

namespace tess {

BatchProgress::BatchProgress(QWidget *shownWindow) : window(shownWindow), title(shownWindow->windowTitle()) {}

BatchProgress::~BatchProgress()
{
    finish();
}

void BatchProgress::finish() const
{
    window->setWindowTitle(title);
}

void BatchProgress::show(int k, int n) const
{
    window->setWindowTitle(QStringLiteral("File %1 of %2 - %3").arg(k + 1).arg(n).arg(title));
}

} // namespace tess
