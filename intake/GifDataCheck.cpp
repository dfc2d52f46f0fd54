#include "DecoderDataChecks.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tess {
namespace {

struct MemoryInput {
    QByteArrayView bytes;
    qsizetype position = 0;
};

int readInput(GifFileType *gif, GifByteType *data, int size)
{
    auto *input = static_cast<MemoryInput *>(gif->UserData);
    const qsizetype n = std::min<qsizetype>(size, input->bytes.size() - input->position);
    if (n <= 0)
        return 0;
    std::memcpy(data, input->bytes.data() + input->position, size_t(n));
    input->position += n;
    return int(n);
}

struct GifClose {
    void operator()(GifFileType *gif) const { DGifCloseFile(gif, nullptr); }
};

} // namespace

bool gifPixelsEndEarly(QByteArrayView bytes)
{
    MemoryInput input{bytes};
    int error = 0;
    const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&input, readInput, &error));
    if (!gif)
        return false;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return false;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return false;
        }
    } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return false;
    // Rows in the order they are stored; an interlaced picture stores as many, in another order.
    const int width = gif->Image.Width, height = gif->Image.Height;
    if (width <= 0 || height <= 0)
        return false;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r)
        if (DGifGetLine(gif.get(), row.data(), width) == GIF_ERROR)
            return true;
    return false;
}

} // namespace tess
