#include "DesignFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace tess {

namespace {
// A text of the window and its advance in the design face at the design size. A fallback face is
// narrowed until it sets this text no wider than the design face, which keeps the captions at about
// the design's widths.
struct Reference {
    const char *text;
    int advance;
};

bool hasFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

int advance(const QFont &font, const Reference &reference)
{
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(reference.text));
}

// The design face when installed; else the first installed candidate, narrowed by measuring until
// the reference text is no wider than in the design face.
QFont measuredFont(const QString &designFamily, const QStringList &candidates, int pixelSize,
                   const Reference &reference)
{
    QFont font;
    font.setPixelSize(pixelSize);
    if (hasFamily(designFamily)) {
        font.setFamily(designFamily);
        return font;
    }
    for (const QString &family : candidates)
        if (hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    int stretch = std::clamp(100 * reference.advance / std::max(advance(font, reference), 1), 50, 100);
    font.setStretch(stretch);
    while (stretch > 50 && advance(font, reference) > reference.advance)
        font.setStretch(--stretch);
    return font;
}
} // namespace

void registerDesignFonts()
{
    static const bool registered = [] {
        for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
                                 "/usr/share/wine/fonts/ms_sans_serif.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return true;
    }();
    (void)registered;
}

QFont windowFont()
{
    registerDesignFonts();
    static const QFont font = measuredFont(QStringLiteral("Tahoma"),
                                           {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
                                            QStringLiteral("Liberation Sans Narrow")},
                                           13, {"Total pixels above the threshold in the \"RED\" channel", 305});
    return font;
}

QFont radioGroupFont()
{
    registerDesignFonts();
    static const QFont font = measuredFont(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")}, 10,
        {"Detect color if ...", 75});
    return font;
}

QFont gridFont()
{
    registerDesignFonts();
    static const QFont font = measuredFont(
        QStringLiteral("Agency FB"),
        {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")}, 10, {"133.700", 30});
    return font;
}

void shrinkToFit(QWidget *control, const QString &text, int room)
{
    QFont font = control->font();
    int size = QFontInfo(font).pixelSize();
    while (size > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--size);
    control->setFont(font);
}

void keepDesignAdvance(QWidget *control, const QString &text, int length, int designAdvance)
{
    QFont font = control->font();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text.left(length));
    if (advance >= designAdvance || length <= 0)
        return;
    font.setLetterSpacing(QFont::AbsoluteSpacing, (designAdvance - advance) / length);
    control->setFont(font);
}

} // namespace tess
