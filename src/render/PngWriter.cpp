#include "render/PngWriter.h"

#include "formats/TextFile.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Everything the libpng callbacks touch. Plain data only: libpng leaves the
// encoder by longjmp, which must not skip a destructor.
struct EncodeState {
    QByteArray *out = nullptr;
    bool outOfMemory = false;
    char message[256] = {};
};

extern "C" void onPngError(png_structp png, png_const_charp message)
{
    auto *state = static_cast<EncodeState *>(png_get_error_ptr(png));
    std::strncpy(state->message, message ? message : "unknown error", sizeof state->message - 1);
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp)
{
}

extern "C" void onPngWrite(png_structp png, png_bytep data, size_t length)
{
    auto *state = static_cast<EncodeState *>(png_get_io_ptr(png));
    if (state->outOfMemory)
        return;
    // No exception may cross libpng's C frames: remember the failure instead.
    try {
        state->out->append(reinterpret_cast<const char *>(data), qsizetype(length));
    } catch (const std::bad_alloc &) {
        state->outOfMemory = true;
    }
}

extern "C" void onPngFlush(png_structp)
{
}

struct PixelRows {
    const png_byte *const *rows;
    png_uint_32 width;
    png_uint_32 height;
    int colourType;
    png_uint_32 dotsPerMeterX;
    png_uint_32 dotsPerMeterY;
};

// Encodes into state->out. Only trivially destructible values live in this
// frame, since an error returns through setjmp.
bool encode(const PixelRows *pixels, EncodeState *state)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, onPngError, onPngWarning);
    if (!png) {
        std::strncpy(state->message, "cannot start the PNG encoder", sizeof state->message - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strncpy(state->message, "cannot start the PNG encoder", sizeof state->message - 1);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, state, onPngWrite, onPngFlush);
    // Song pictures are mostly background: a quick level and one simple
    // filter pack them a fifth larger than the defaults in under half the
    // time, which a long song drawn at full height would otherwise spend.
    png_set_compression_level(png, 2);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, pixels->width, pixels->height, 8, pixels->colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pixels->dotsPerMeterX > 0 && pixels->dotsPerMeterY > 0)
        png_set_pHYs(png, info, pixels->dotsPerMeterX, pixels->dotsPerMeterY, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(pixels->rows));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (state->outOfMemory)
        std::strncpy(state->message, "out of memory", sizeof state->message - 1);
    return !state->outOfMemory;
}

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

bool writePng(const QImage &image, const QString &path, QString *error)
{
    if (image.isNull()) {
        setError(error, QStringLiteral("the image is empty"));
        return false;
    }
    const bool alpha = image.hasAlphaChannel();
    // Straight (not premultiplied) bytes in R, G, B(, A) order, as PNG stores them.
    const QImage converted = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::vector<const png_byte *> rows(size_t(converted.height()));
    for (int y = 0; y < converted.height(); ++y)
        rows[size_t(y)] = converted.constScanLine(y);
    const PixelRows pixels{rows.data(),
                           png_uint_32(converted.width()),
                           png_uint_32(converted.height()),
                           alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                           png_uint_32(std::max(0, image.dotsPerMeterX())),
                           png_uint_32(std::max(0, image.dotsPerMeterY()))};

    QByteArray bytes;
    EncodeState state;
    state.out = &bytes;
    if (!encode(&pixels, &state)) {
        setError(error, QString::fromUtf8(state.message));
        return false;
    }

    // The old file is replaced only once the new one is complete on disk.
    QString reason;
    if (!saveFileBytes(path, bytes, &reason)) {
        setError(error, reason);
        return false;
    }
    return true;
}
