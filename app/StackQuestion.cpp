#include "StackQuestion.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tess {

std::optional<StackChoice> StackQuestion(QWidget *parent, const QString &file, const PictureFacts &facts)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("StackQuestion"));
    box.setWindowTitle(QStringLiteral("Tessarine"));
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("\"%1\" is a stack of %2 channel(s), %3 slice(s) and %4 frame(s). "
                                                "Read from each stack of this drop:")
                                     .arg(QFileInfo(file).fileName())
                                     .arg(facts.channels)
                                     .arg(facts.slices)
                                     .arg(facts.frames)));
    auto *first = new QRadioButton(QStringLiteral("The first slice"));
    auto *slice = new QRadioButton(QStringLiteral("Slice"));
    auto *projection = new QRadioButton(QStringLiteral("The maximum-intensity projection of all slices"));
    first->setObjectName(QStringLiteral("firstSlice"));
    slice->setObjectName(QStringLiteral("oneSlice"));
    projection->setObjectName(QStringLiteral("projection"));
    auto *structure = new QRadioButton(QStringLiteral("Biofilm structure of the stack (no cell count)"), &box);
    structure->setObjectName(QStringLiteral("structure"));
    structure->setToolTip(QStringLiteral("Measures the biovolume, thickness, roughness, coverage and surface of each "
                                         "stack's biomass over its slices, for the channels a drop counts"));
    first->setChecked(true);
    auto *sliceNumber = new QSpinBox;
    sliceNumber->setObjectName(QStringLiteral("sliceNumber"));
    sliceNumber->setRange(1, std::max(1, facts.slices));
    auto *frameNumber = new QSpinBox(&box);
    frameNumber->setObjectName(QStringLiteral("frameNumber"));
    frameNumber->setRange(1, std::max(1, facts.frames));
    auto *sliceRow = new QHBoxLayout;
    sliceRow->addWidget(slice);
    sliceRow->addWidget(sliceNumber);
    sliceRow->addStretch();
    layout->addWidget(first);
    layout->addLayout(sliceRow);
    layout->addWidget(projection);
    // The structure is measured over slices; a stack of channels or frames alone has none.
    if (facts.slices > 1)
        layout->addWidget(structure);
    else
        structure->hide();
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The frame is asked only of a time series.
    if (facts.frames > 1)
        form->addRow(QStringLiteral("Of frame"), frameNumber);
    else
        frameNumber->hide();
    // The channels read as red, green and blue, each a channel of the stack or none.
    std::array<QComboBox *, 3> colours = {};
    if (facts.channels >= 2) {
        const QStringList mapped = facts.channelMap.split(QLatin1Char(','));
        const char *names[3] = {"Red is channel", "Green is channel", "Blue is channel"};
        const char *objects[3] = {"redChannel", "greenChannel", "blueChannel"};
        for (size_t k = 0; k < 3; ++k) {
            auto *combo = new QComboBox;
            combo->setObjectName(QLatin1String(objects[k]));
            combo->addItem(QStringLiteral("none"));
            for (int c = 1; c <= facts.channels; ++c)
                combo->addItem(QString::number(c));
            combo->setCurrentIndex(
                qsizetype(k) < mapped.size() ? std::clamp(mapped[qsizetype(k)].toInt(), 0, facts.channels) : 0);
            form->addRow(QLatin1String(names[k]), combo);
            colours[k] = combo;
        }
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    StackChoice choice;
    choice.planes = slice->isChecked()        ? StackChoice::Planes::Slice
                    : projection->isChecked() ? StackChoice::Planes::MaxProjection
                                              : StackChoice::Planes::First;
    choice.structure = structure->isChecked();
    choice.slice = sliceNumber->value();
    choice.frame = frameNumber->value();
    // The first slice of another frame than the first is that slice, chosen.
    if (choice.planes == StackChoice::Planes::First && choice.frame > 1 && !choice.structure) {
        choice.planes = StackChoice::Planes::Slice;
        choice.slice = 1;
    }
    if (colours[0]) {
        std::array<int, 3> map = {};
        for (size_t k = 0; k < 3; ++k)
            map[k] = colours[k]->currentIndex();
        choice.map = map;
    }
    return choice;
}

} // namespace tess
