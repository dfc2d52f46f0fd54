#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace tess {

// The progress gauge: a horizontal bar with its percentage as text, black on white. It repaints at
// once when the percentage shown changes, but not twice within a frame of the screen: a change that
// comes sooner is painted with the window's next events (the analysis lets them run every 30 ms), and
// the last one, 100 %, always at once. So the stages can report every row cheaply, and a fast stage
// does not spend its time painting percentages nobody could see.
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
    QElapsedTimer sincePainted;
};

} // namespace tess
