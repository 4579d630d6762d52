/*
 * Decodes a JPEG file with libjpeg into packed RGB rows, so that the picture tests can look at
 * single pixels. readJpeg owns the file, the image and the libjpeg state, while decode makes the
 * libjpeg calls on them and turns a jump out of the library into false.
 */
#include "JpegReading.h"

#include "engine/pictures/JpegErrors.h"

namespace fixture {

namespace {

// libjpeg may longjmp back here: nothing with a destructor in this frame.
bool decode(jpeg_decompress_struct& codec, std::FILE* file, DecodedJpeg& image,
            engine::pictures::JpegErrors& errors) {
    // Set before the codec is created, since creation can already report an error.
    codec.err = engine::pictures::useJpegErrors(errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&codec);
        return false;
    }
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    // Taken from the file header, before conversion: a grey JPEG gives 1 here although rgb still
    // holds three bytes per pixel.
    image.components = codec.num_components;
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    image.width = static_cast<int>(codec.output_width);
    image.height = static_cast<int>(codec.output_height);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = image.rgb.data() + std::size_t{codec.output_scanline} * image.width * 3;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    return true;
}

} // namespace

std::optional<DecodedJpeg> readJpeg(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    DecodedJpeg image;
    engine::pictures::JpegErrors errors;
    // Zeroed, so that jpeg_destroy_decompress finds no memory manager to release if creation
    // itself fails.
    jpeg_decompress_struct codec{};
    const bool decoded = decode(codec, file, image, errors);
    std::fclose(file);
    if (!decoded)
        return std::nullopt;
    return image;
}

} // namespace fixture
