#include "ImageView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace tess {

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

void ImageView::setPicture(const QImage &picture)
{
    image = picture;
    cache = QPixmap();
    update();
}

void ImageView::setTransparent(bool transparent)
{
    if (transparent == isTransparent)
        return;
    isTransparent = transparent;
    cache = QPixmap();
    update();
}

namespace {

// For each of count pixels of the view, the picture's pixel whose centre its centre falls in (nearest
// neighbour, as Qt's fast scaling samples).
std::vector<int> nearest(int count, int pictureSide)
{
    std::vector<int> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        at[size_t(i)] = std::min(pictureSide - 1, int((2 * int64_t(i) + 1) * pictureSide / (2 * int64_t(count))));
    return at;
}

// The picture stretched to width x height, nearest neighbour, every colour kept as it is; while
// transparent, the pixels of the colour key are left out (alpha 0). One pass over the view's pixels:
// Qt's scaling, a mask made from a colour and a pixmap with a mask each took a pass and a copy of
// their own, at every new picture.
QImage stretched(const QImage &picture, int width, int height, bool transparent, QRgb key)
{
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32 ||
                                  picture.format() == QImage::Format_BGR888
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const bool threeBytes = source.format() == QImage::Format_BGR888;
    QImage out(width, height, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const std::vector<int> columns = nearest(width, source.width());
    const std::vector<int> rows = nearest(height, source.height());
    const QRgb opaqueKey = key | 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        const uchar *line = source.constScanLine(rows[size_t(y)]);
        auto *target = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int c = columns[size_t(x)];
            const QRgb colour = threeBytes ? qRgb(line[3 * c + 2], line[3 * c + 1], line[3 * c])
                                           : (reinterpret_cast<const QRgb *>(line)[c] | 0xFF000000u);
            target[x] = transparent && colour == opaqueKey ? 0u : colour;
        }
    }
    return out;
}

} // namespace

QPixmap ImageView::rendered() const
{
    if (image.isNull() || width() <= 0 || height() <= 0)
        return {};
    if (cache.size() == size())
        return cache;
    const QRgb key = image.pixel(0, image.height() - 1);
    cache = QPixmap::fromImage(stretched(image, width(), height(), isTransparent, key));
    return cache;
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QPixmap pixmap = rendered();
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    if (!isTransparent)
        painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, pixmap);
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->position().toPoint(), event->modifiers());
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button clicks; the others only press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The framework's order for a double click: press, release, double-click, then a second press.
    emit doubleClicked();
    emit pressed(event->position().toPoint(), event->modifiers());
}

} // namespace tess
