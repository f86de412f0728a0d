#include "pixels/JpegCodec.h"

#include "pixels/PictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h first: jerror.h depends on the configuration it pulls in.
#include <jpeglib.h>

#include <jerror.h>

namespace {

constexpr long kMaxMemory = 1L << 30;
constexpr int kMaxScans = 100;
constexpr int kRowBatch = 16;

// Everything libjpeg touches lives in this plain struct, owned by a frame that no longjmp leaves:
// the frames that call setjmp hold no object with a destructor, so nothing is skipped by a jump.
struct TJpegSession {
    jpeg_decompress_struct Info;
    jpeg_error_mgr Errors;
    jpeg_progress_mgr Progress;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

TJpegSession *SessionOf(j_common_ptr info)
{
    return static_cast<TJpegSession *>(info->client_data);
}

[[noreturn]] void AbortWith(j_common_ptr info, const char *message)
{
    TJpegSession *s = SessionOf(info);
    std::snprintf(s->Message, sizeof s->Message, "%s", message);
    std::longjmp(s->Jump, 1);
}

[[noreturn]] void Abort(j_common_ptr info)
{
    // Without backing store, libjpeg reports its memory limit as this.
    if (info->err->msg_code == JERR_NO_BACKING_STORE)
        AbortWith(info, "picture needs more than 1 GiB of working memory");
    TJpegSession *s = SessionOf(info);
    (*info->err->format_message)(info, s->Message);
    std::longjmp(s->Jump, 1);
}

// Warnings stay quiet; those that mean lost picture data end the decoding as errors.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
        Abort(info);
    default:
        break;
    }
}

void OnProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        AbortWith(info, "too many scans");
}

J_DCT_METHOD DctOf(TJpegDct dct)
{
    switch (dct) {
    case TJpegDct::Float:
        return JDCT_FLOAT;
    case TJpegDct::IntegerFast:
        return JDCT_IFAST;
    case TJpegDct::IntegerSlow:
        break;
    }
    return JDCT_ISLOW;
}

bool IsCmyk(const jpeg_decompress_struct &info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Reads the header and starts decompression. False with the session's message on any error.
bool Start(TJpegSession &s, QByteArrayView data, J_DCT_METHOD dct)
{
    if (setjmp(s.Jump))
        return false;
    jpeg_create_decompress(&s.Info);
    s.Info.mem->max_memory_to_use = kMaxMemory;
    s.Info.progress = &s.Progress;
    jpeg_mem_src(&s.Info, reinterpret_cast<const unsigned char *>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&s.Info, TRUE);
    if (s.Info.image_width > static_cast<unsigned>(TBitmap::kMaxSide) ||
        s.Info.image_height > static_cast<unsigned>(TBitmap::kMaxSide)) {
        std::snprintf(s.Message, sizeof s.Message, "picture too large (%u x %u)", s.Info.image_width,
                      s.Info.image_height);
        return false;
    }
    // Colour pictures come out as libjpeg's RGB written straight into the surface's byte order:
    // the same values as 24-bit output, without a second pass over the rows.
    if (IsCmyk(s.Info))
        s.Info.out_color_space = JCS_CMYK;
    else
        s.Info.out_color_space = JCS_EXT_BGRX;
    s.Info.dct_method = dct;
    jpeg_start_decompress(&s.Info);
    return true;
}

void CmykToPixels(const JSAMPLE *cmyk, JDIMENSION width, bool inverted, std::uint32_t *dst)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Inverted values are 255 - ink, so each channel is value x (255 - K) / 255, rounded.
        const unsigned r = (c * k + 127) / 255;
        const unsigned g = (m * k + 127) / 255;
        const unsigned b = (y * k + 127) / 255;
        dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// Decodes every row into the bitmap, which already has the picture's size.
bool ReadRows(TJpegSession &s, TBitmap &bitmap)
{
    if (setjmp(s.Jump))
        return false;
    jpeg_decompress_struct &info = s.Info;
    const JDIMENSION width = info.output_width;
    if (info.out_color_space == JCS_CMYK) {
        JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, width * 4, 1);
        const bool inverted = info.saw_Adobe_marker;
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            if (jpeg_read_scanlines(&info, buffer, 1) == 1)
                CmykToPixels(buffer[0], width, inverted, bitmap.ScanLine(y));
        }
        return true;
    }
    JSAMPROW rows[kRowBatch];
    while (info.output_scanline < info.output_height) {
        const int first = static_cast<int>(info.output_scanline);
        const int count = std::min<int>(kRowBatch, static_cast<int>(info.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(bitmap.ScanLine(first + i));
        jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
    return true;
}

// Reads the header only. False on any error.
bool ReadHeader(TJpegSession &s, QByteArrayView data)
{
    if (setjmp(s.Jump))
        return false;
    jpeg_create_decompress(&s.Info);
    jpeg_mem_src(&s.Info, reinterpret_cast<const unsigned char *>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&s.Info, TRUE);
    return true;
}

bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool TJpegCodec::Decode(QByteArrayView data, TBitmap &bitmap, TJpegDct dct, QString *error)
{
    TJpegSession s;
    std::memset(&s, 0, sizeof s);
    s.Info.err = jpeg_std_error(&s.Errors);
    s.Info.client_data = &s; // kept by jpeg_create_decompress, which may already fail
    s.Errors.error_exit = Abort;
    s.Errors.emit_message = OnMessage;
    s.Progress.progress_monitor = OnProgress;

    bool ok = Start(s, data, DctOf(dct));
    if (ok) {
        try {
            bitmap.SetSizeUninitialized(static_cast<int>(s.Info.output_width), static_cast<int>(s.Info.output_height));
        } catch (const std::bad_alloc &) {
            std::snprintf(s.Message, sizeof s.Message, "not enough memory for %u x %u pixels", s.Info.output_width,
                          s.Info.output_height);
            ok = false;
        }
    }
    ok = ok && ReadRows(s, bitmap);
    jpeg_destroy_decompress(&s.Info);
    return ok || Fail(error, QString::fromLatin1(s.Message));
}

bool TJpegCodec::Load(const QString &nativePath, TBitmap &bitmap, TJpegDct dct, QString *error)
{
    TPictureFile file;
    return file.Open(nativePath, error) && Decode(file.Bytes(), bitmap, dct, error);
}

bool TJpegCodec::DeclaredSize(QByteArrayView data, int &width, int &height)
{
    TJpegSession s;
    std::memset(&s, 0, sizeof s);
    s.Info.err = jpeg_std_error(&s.Errors);
    s.Info.client_data = &s;
    s.Errors.error_exit = Abort;
    s.Errors.emit_message = OnMessage;
    const bool ok = ReadHeader(s, data);
    if (ok) {
        width = static_cast<int>(std::min<JDIMENSION>(s.Info.image_width, JPEG_MAX_DIMENSION));
        height = static_cast<int>(std::min<JDIMENSION>(s.Info.image_height, JPEG_MAX_DIMENSION));
    }
    jpeg_destroy_decompress(&s.Info);
    return ok;
}
