#pragma once

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

namespace engine::pictures {

// libjpeg's own error handler ends the process with exit(). This one jumps back to the
// setjmp of the caller instead, with the library's text in `message`. The frame that calls
// setjmp must hold no object with a destructor, since longjmp skips it.
struct JpegErrors {
    jpeg_error_mgr manager{}; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

// Fills `errors` and returns the pointer to assign to the codec's `err` field. Warnings are
// kept in `message` rather than printed, so a damaged file never writes to stderr.
jpeg_error_mgr* useJpegErrors(JpegErrors& errors);

} // namespace engine::pictures
