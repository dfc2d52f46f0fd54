#include "ImageView.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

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

QPixmap ImageView::rendered() const
{
    if (image.isNull() || width() <= 0 || height() <= 0)
        return {};
    if (cache.size() == size())
        return cache;
    // Nearest-neighbour stretching keeps every colour as it is, so the transparent colour can be
    // masked out after scaling, on the smaller of the two images.
    const QImage stretched = image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    cache = QPixmap::fromImage(stretched);
    if (isTransparent) {
        const QRgb key = image.pixel(0, image.height() - 1);
        // The mask Qt makes "in" the key colour, read as a bitmap, clears exactly the pixels of that colour.
        cache.setMask(QBitmap::fromImage(stretched.createMaskFromColor(key, Qt::MaskInColor)));
    }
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
