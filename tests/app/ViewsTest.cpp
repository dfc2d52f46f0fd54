// The picture control's stretching and transparency, and the gauge's repaint economy.
#include "app/CGauge.h"
#include "app/ImageView.h"

#include <QtTest>

using namespace tess;

class ViewsTest : public QObject {
    Q_OBJECT
private slots:
    void transparentViewLeavesOutTheBottomLeftColour();
    void opaqueViewDrawsEveryPixel();
    void stretchingSamplesAsQtsFastScaling();
    void gaugeRepaintsWhenThePercentageChangesAtMostOnceAFrame();
};

namespace {
// 2 x 2: black bottom-left (the transparent colour), black and red on top, white bottom-right.
QImage twoByTwo()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 0, 0));
    image.setPixel(0, 1, qRgb(0, 0, 0));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}
} // namespace

void ViewsTest::transparentViewLeavesOutTheBottomLeftColour()
{
    ImageView view;
    view.resize(20, 10);
    view.setPicture(twoByTwo());
    const QImage shown = view.rendered().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(20, 10));
    QCOMPARE(qAlpha(shown.pixel(2, 2)), 0); // black, left out wherever it is
    QCOMPARE(qAlpha(shown.pixel(3, 8)), 0);
    QCOMPARE(shown.pixel(15, 2), qRgb(255, 0, 0)); // stretched: each source pixel covers 10 x 5
    QCOMPARE(shown.pixel(19, 9), qRgb(255, 255, 255));
}

void ViewsTest::opaqueViewDrawsEveryPixel()
{
    ImageView view;
    view.resize(20, 10);
    view.setPicture(twoByTwo());
    view.setTransparent(false);
    const QImage shown = view.rendered().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.pixel(2, 2), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(15, 2), qRgb(255, 0, 0));
}

// Pictures of the window's two formats, shrunk and stretched to odd sizes: the same pixels as Qt's
// fast scaling gives, and the picture of three bytes a pixel the same as its four-byte twin.
void ViewsTest::stretchingSamplesAsQtsFastScaling()
{
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y) % 256));
    const QImage threeBytes = picture.convertToFormat(QImage::Format_BGR888);
    for (const QSize size : {QSize(11, 7), QSize(100, 61), QSize(37, 23), QSize(50, 13)}) {
        const QImage expected = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (const QImage &shown : {picture, threeBytes}) {
            ImageView view;
            view.resize(size);
            view.setTransparent(false);
            view.setPicture(shown);
            const QImage drawn = view.rendered().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(drawn, expected.convertToFormat(QImage::Format_RGB32));
        }
    }
}

void ViewsTest::gaugeRepaintsWhenThePercentageChangesAtMostOnceAFrame()
{
    CGauge gauge;
    gauge.resize(400, 16);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    gauge.setMaxValue(4096);
    const int before = gauge.repaintCount();
    for (int row = 1; row <= 4096; ++row)
        gauge.setProgress(row);
    QCOMPARE(gauge.percentDone(), 100);
    // Not a repaint for each of the 100 steps of a loop that runs within a few frames; the last at once.
    QVERIFY2(gauge.repaintCount() - before < 20, qPrintable(QString::number(gauge.repaintCount() - before)));
    const QImage full = gauge.grab().toImage();
    QCOMPARE(full.pixel(full.width() - 2, 1), qRgb(0, 0, 0));
    // A slow stage: every change is painted at once.
    gauge.setMaxValue(10);
    const int slow = gauge.repaintCount();
    for (int step = 1; step <= 3; ++step) {
        QTest::qWait(40);
        gauge.setProgress(step);
    }
    QCOMPARE(gauge.repaintCount() - slow, 3);
}

QTEST_MAIN(ViewsTest)
#include "ViewsTest.moc"
