#pragma once

#include <QString>

class QWidget;

namespace tess {

// While a command works through files the window's title begins with "File k of n"; the title comes
// back when the command ends, also by an error.
class BatchProgress {
public:
    explicit BatchProgress(QWidget *window);
    ~BatchProgress();
    BatchProgress(const BatchProgress &) = delete;
    BatchProgress &operator=(const BatchProgress &) = delete;

    void finish() const;
    // File k (from 0) of n is being analysed.
    void show(int k, int n) const;

private:
    QWidget *window;
    QString title;
};

} // namespace tess
