#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tess {

// The largest side of the pictures the window gives its views, which are drawn a few hundred pixels
// wide: a copy of a picture of 8192 x 8192 pixels at full size would cost the window more time and
// memory than the batch command's whole analysis of it.
inline constexpr uint32_t LargestViewPicture = 1024;

// A picture control: shows its picture stretched to the view's bounds. While transparent, the pixels
// of the picture's bottom-left colour are left out, so the parent's background shows through them.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return image; }

    void setTransparent(bool transparent);
    bool transparent() const { return isTransparent; }

    // What the view paints at its current size (for tests and screenshots).
    QPixmap rendered() const;

signals:
    void clicked();
    void pressed(QPoint position, Qt::KeyboardModifiers modifiers);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage image;
    bool isTransparent = true;
    mutable QPixmap cache; // the stretched (and masked) picture at the size it was made for
};

} // namespace tess
