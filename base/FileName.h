#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tess {

// File names are bytes; most are UTF-8, but a name written on another system (Latin-1 "caf\xe9.png")
// need not be. Such a name is carried as text with each byte that is not part of valid UTF-8 held as
// the unpaired code U+DC80 + byte (what no valid name decodes to), so that the file is opened by its
// exact bytes, and shown with U+FFFD, the replacement character, in its place.

inline bool isEscapedByte(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && text[i - 1].isHighSurrogate());
}

inline QString fileNameFromBytes(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = uint8_t(bytes[i]);
        const qsizetype length = lead < 0x80                    ? 1
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
        if (length > 0 && i + length <= bytes.size() && bytes.sliced(i, length).isValidUtf8()) {
            name += QString::fromUtf8(bytes.sliced(i, length));
            i += length;
        } else {
            name += QChar(char16_t(0xDC00 + lead));
            ++i;
        }
    }
    return name;
}

inline QByteArray fileNameBytes(const QString &name)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscapedByte(name, i))
            continue;
        bytes += QStringView(name).sliced(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - 0xDC00);
        start = i + 1;
    }
    return bytes + QStringView(name).sliced(start).toUtf8();
}

// A text as shown to the user: the bytes of a file name that are not UTF-8 each become U+FFFD.
inline QString shownText(const QString &text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscapedByte(text, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

} // namespace tess
