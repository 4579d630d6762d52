#pragma once

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::pictures {

// An OpenGL compatibility context on Mesa's surfaceless EGL platform, current on the thread
// that opened it, drawing into a framebuffer object of its own (RGBA8 colour, 24-bit depth).
// It needs neither a display server nor a window, and links no libGL. The thread that
// opens a canvas must also destroy it.
class OffscreenCanvas {
public:
    // Null, after a warning naming the failing step, when any part cannot be set up.
    static std::unique_ptr<OffscreenCanvas> open(int width, int height);
    ~OffscreenCanvas();

    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The colour buffer as packed RGB rows, top row first (OpenGL reads bottom-up).
    std::vector<std::uint8_t> readRgbTopDown() const;

private:
    OffscreenCanvas(int width, int height, EGLDisplay display, EGLContext context);
    bool attachFramebuffer();

    int width_;
    int height_;
    EGLDisplay display_;
    EGLContext context_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
};

} // namespace engine::pictures
