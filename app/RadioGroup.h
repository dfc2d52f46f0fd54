#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace tess {

// A captioned group of radio buttons, one per item, addressed by item index (-1: none selected).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent);

    int itemIndex() const;
    void setItemIndex(int index);
    QStringList items() const;

private:
    QButtonGroup *buttons;
};

} // namespace tess
