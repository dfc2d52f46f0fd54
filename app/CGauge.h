#pragma once

#include <QWidget>

namespace tess {

// The progress gauge: a horizontal bar with its percentage as text, black on white. It repaints at
// once, but only when the percentage shown changes, so the stages can report every row cheaply.
class CGauge : public QWidget {
    Q_OBJECT
public:
    explicit CGauge(QWidget *parent = nullptr);

    int maxValue() const { return max; }
    int progress() const { return value; }
    int percentDone() const;

    void setMaxValue(int maxValue);
    void setProgress(int progress);

    int repaintCount() const { return repaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showChange();

    int max = 100;
    int value = 0;
    int shownPercent = 0;
    int repaints = 0;
};

} // namespace tess
