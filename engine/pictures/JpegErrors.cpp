/*
 * Routes libjpeg's fatal errors and its messages into the caller's JpegErrors, which both
 * callbacks find again through the codec's err pointer.
 */
#include "engine/pictures/JpegErrors.h"

namespace engine::pictures {

namespace {

JpegErrors& errorsOf(j_common_ptr codec) {
    // Valid because `manager` is the first member of the standard-layout JpegErrors.
    return *reinterpret_cast<JpegErrors*>(codec->err);
}

[[noreturn]] void jumpBack(j_common_ptr codec) {
    JpegErrors& errors = errorsOf(codec);
    // The text must be formatted before the jump, as nothing after longjmp runs.
    codec->err->format_message(codec, errors.message);
    std::longjmp(errors.jump, 1);
}

void keepMessage(j_common_ptr codec) {
    codec->err->format_message(codec, errorsOf(codec).message);
}

} // namespace

jpeg_error_mgr* useJpegErrors(JpegErrors& errors) {
    // jpeg_std_error sets all the callbacks, so the two replacements must follow it.
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = jumpBack;
    manager->output_message = keepMessage;
    return manager;
}

} // namespace engine::pictures
