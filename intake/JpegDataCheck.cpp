#include "DecoderDataChecks.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace tess {
namespace {

// libjpeg's errors come back here by a jump (it cannot go on after one); its warnings are counted,
// never printed.
struct CheckingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
    bool endsEarly = false;
};

[[noreturn]] void jumpOut(j_common_ptr decoder)
{
    std::longjmp(reinterpret_cast<CheckingErrors *>(decoder->err)->failed, 1);
}

void noteWarning(j_common_ptr decoder, int level)
{
    auto *errors = reinterpret_cast<CheckingErrors *>(decoder->err);
    // Level -1 is a warning about the data; higher levels are only traces.
    if (level < 0 && (errors->manager.msg_code == JWRN_JPEG_EOF || errors->manager.msg_code == JWRN_HIT_MARKER))
        errors->endsEarly = true;
}

// Kept free of objects with destructors: a jump out of libjpeg must not pass over one.
bool decodeAndWatch(const unsigned char *data, unsigned long size, CheckingErrors &errors, JSAMPLE *row,
                    JDIMENSION rowBytes)
{
    jpeg_decompress_struct decoder;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOut;
    errors.manager.emit_message = noteWarning;
    jpeg_create_decompress(&decoder);
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_mem_src(&decoder, data, size);
    jpeg_read_header(&decoder, TRUE);
    decoder.scale_num = 1;
    decoder.scale_denom = 8;
    decoder.dct_method = JDCT_IFAST;
    decoder.do_fancy_upsampling = FALSE;
    if (decoder.jpeg_color_space == JCS_YCbCr || decoder.jpeg_color_space == JCS_GRAYSCALE)
        decoder.out_color_space = JCS_GRAYSCALE; // the colour planes are still read, not transformed
    jpeg_calc_output_dimensions(&decoder);
    const JDIMENSION needed = decoder.output_width * JDIMENSION(decoder.output_components);
    if (needed > rowBytes) {
        jpeg_destroy_decompress(&decoder);
        return false; // wider than a JPEG can be: not a picture to check
    }
    jpeg_start_decompress(&decoder);
    JSAMPROW rows[1] = {row};
    while (decoder.output_scanline < decoder.output_height)
        jpeg_read_scanlines(&decoder, rows, 1);
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

} // namespace

bool jpegDataEndsEarly(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    // A side of at most 65535 pixels, an eighth of it decoded, in at most four components.
    constexpr JDIMENSION RowBytes = (65535 / 8 + 1) * 4;
    std::vector<JSAMPLE> row(RowBytes);
    CheckingErrors errors;
    decodeAndWatch(reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                   errors, row.data(), RowBytes);
    return errors.endsEarly;
}

} // namespace tess
