#include "SavedAnalysisSettings.h"

#include "results/NumberText.h"

namespace tess {

AnalysisSettings analysisSettings(const SavedAnalysisSettings &settings, std::optional<Channel> channel,
                                  QChar decimalSeparator)
{
    AnalysisSettings analysis;
    analysis.mode = DetectionMode(settings.detectionMode);
    analysis.channel = channel;
    analysis.threshold = settings.threshold;
    analysis.passItem = settings.passItem;
    analysis.fixedSizes = settings.fixedSizes;
    if (channel)
        analysis.readFixedMean = [text = settings.meanSizes[size_t(*channel)], decimalSeparator] {
            return double(textToFloat(text, decimalSeparator));
        };
    return analysis;
}

} // namespace tess
