#include "AnalysisControls.h"

#include "RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace tess {

SavedAnalysisSettings AnalysisControls::read() const
{
    SavedAnalysisSettings s;
    s.detectionMode = c.mode->itemIndex();
    s.channel = c.channel->itemIndex();
    s.threshold = c.threshold->value();
    // A typed text that is not one of the items selects none, as the list's item index would.
    s.passItem = c.passes->findText(c.passes->currentText(), Qt::MatchExactly);
    s.fixedSizes = c.fixedSizes->isChecked();
    s.lowerPosition = c.lower->value();
    s.lowerMaximum = c.lower->maximum();
    s.upperPosition = c.upper->value();
    s.upperMaximum = c.upper->maximum();
    for (size_t k = 0; k < c.means.size(); ++k)
        s.meanSizes[k] = c.means[k]->text();
    return s;
}

void AnalysisControls::apply(const SavedAnalysisSettings &s) const
{
    c.mode->setItemIndex(s.detectionMode);
    c.channel->setItemIndex(s.channel);
    c.threshold->setValue(s.threshold);
    c.passes->setCurrentIndex(s.passItem);
    // The means first: the fixed-size mode freezes their boxes.
    for (size_t k = 0; k < c.means.size(); ++k)
        c.means[k]->setText(s.meanSizes[k]);
    c.fixedSizes->setChecked(s.fixedSizes);
    c.lower->setMaximum(s.lowerMaximum);
    c.lower->setValue(s.lowerPosition);
    c.upper->setMaximum(s.upperMaximum);
    c.upper->setValue(s.upperPosition);
}

} // namespace tess
