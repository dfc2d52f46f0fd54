#include "PairChannelsQuestion.h"

#include "intake/ChannelFiles.h"

#include <QFileInfo>

namespace tess {

QStringList PairChannelsQuestion(Dialogs &dialogs, const QStringList &paths)
{
    if (paths.size() < 2)
        return paths;
    const std::vector<PictureSource> sources = groupChannelFiles(paths);
    QStringList groups;
    for (const PictureSource &source : sources)
        if (source.paired())
            groups << QStringLiteral("%1: %2").arg(QFileInfo(source.name).fileName(), source.channelFilesText());
    if (groups.isEmpty())
        return paths;
    const QString question =
        QStringLiteral("Some of these files are channels saved as separate files:\n%1\n\nPut each group together "
                       "into one colour picture (_C1, _ch00 or -red red, _C2, _ch01 or -green green, _C3, _ch02 or "
                       "-blue blue)? Otherwise each file is analysed alone.")
            .arg(groups.join(QLatin1Char('\n')));
    if (!dialogs.askToPairChannels(question))
        return paths;
    QStringList pictures;
    for (const PictureSource &source : sources) {
        if (source.paired())
            registerChannelGroup(source);
        pictures << source.name;
    }
    return pictures;
}

} // namespace tess
