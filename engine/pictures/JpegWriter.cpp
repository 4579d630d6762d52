#include "engine/pictures/JpegWriter.h"

#include "engine/pictures/JpegErrors.h"
#include "platform/Logging.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine::pictures {

namespace {

constexpr int kQuality = 100;

// libjpeg may longjmp back into this frame, so it holds nothing with a destructor, and the
// codec, which changes between setjmp and the jump, lives in the caller's frame.
bool compress(jpeg_compress_struct& codec, std::FILE* file, int width, int height,
              const std::uint8_t* rgb, JpegErrors& errors) {
    codec.err = useJpegErrors(errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&codec);
        return false;
    }
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = static_cast<JDIMENSION>(width);
    codec.image_height = static_cast<JDIMENSION>(height);
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, kQuality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (codec.next_scanline < codec.image_height) {
        // libjpeg only reads the rows; its API is not const-correct.
        JSAMPROW row = const_cast<JSAMPLE*>(rgb + codec.next_scanline * stride);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return true;
}

// A broken picture would be archived and printed like a good one, so it goes. Only a regular
// file is removed: a device or other special path given as target stays untouched.
void discard(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
        std::filesystem::remove(path, ignored);
}

} // namespace

bool writeJpeg(const std::string& path, int width, int height,
               std::span<const std::uint8_t> rgbTopDown) {
    const QString name = QString::fromStdString(path);
    if (width <= 0 || height <= 0 ||
        rgbTopDown.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        qCWarning(lcEngine).noquote()
            << "JPEG not written:" << width << "x" << height << "does not match"
            << rgbTopDown.size() << "bytes of RGB for" << name;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        qCWarning(lcEngine).noquote()
            << "JPEG not written: cannot open" << name << "-" << std::strerror(errno);
        return false;
    }
    JpegErrors errors;
    jpeg_compress_struct codec{};
    const bool encoded = compress(codec, file, width, height, rgbTopDown.data(), errors);
    // A full disk may only show when the last buffer is flushed by fclose.
    const bool written = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (encoded && written && closed)
        return true;
    qCWarning(lcEngine).noquote() << "JPEG not written:" << name << "-"
                                  << (encoded ? std::strerror(errno) : errors.message);
    discard(path);
    return false;
}

} // namespace engine::pictures
