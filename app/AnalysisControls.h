#pragma once

#include "results/SavedAnalysisSettings.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

namespace tess {

class RadioGroup;

// The window's controls that hold the analysis settings, mapped to the settings in this one place:
// read for every analysis, saved file and recovery copy, and set from an opened one.
class AnalysisControls {
public:
    struct Controls {
        RadioGroup *mode = nullptr;                 // RadioGroup3, "Detect color if ..."
        RadioGroup *channel = nullptr;              // RadioGroup2, "Now count ..."
        QSlider *threshold = nullptr;               // TrackBar1
        QComboBox *passes = nullptr;                // ComboBox1
        QCheckBox *fixedSizes = nullptr;            // CheckBox1
        QSlider *lower = nullptr, *upper = nullptr; // TrackBar2, TrackBar3
        std::array<QLineEdit *, 3> means{};         // the mean size edits: red Edit7, green Edit3, blue Edit14
    };
    explicit AnalysisControls(const Controls &controls) : c(controls) {}

    SavedAnalysisSettings read() const;
    void apply(const SavedAnalysisSettings &settings) const;

private:
    Controls c;
};

} // namespace tess
