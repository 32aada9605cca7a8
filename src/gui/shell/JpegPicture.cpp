/*
 * Decodes an in-memory JPEG into an RGB888 QImage with libjpeg. Decoding errors return to the
 * setjmp point through a longjmp instead of libjpeg's default exit, and DecodeJpeg turns any
 * failure into a null image.
 */
#include "gui/shell/JpegPicture.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void ErrorExit(j_common_ptr info) {
    // libjpeg's default error_exit ends the process; jumping back to DecodeInto lets the error
    // become a false result instead.
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// Warnings and trace messages are discarded instead of being printed.
void SilentMessage(j_common_ptr) {}

// Decodes into *image; false on any libjpeg error. Only plain data lives across the setjmp.
bool DecodeInto(const unsigned char* bytes, unsigned long size, QImage* image) {
    jpeg_decompress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = ErrorExit;
    error.Manager.output_message = SilentMessage;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    // RGB output matches Format_RGB888 at three bytes per pixel, so decoded rows can be written
    // straight into scanLine.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB888);
    // A null image, as when the allocation fails, takes the same error path, so the decoder is
    // destroyed and false is returned.
    if (image->isNull()) ErrorExit(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data) {
    // Empty input gives a null image without starting libjpeg.
    if (data.isEmpty()) return {};
    QImage image;
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size()), &image))
        return {};
    return image;
}
