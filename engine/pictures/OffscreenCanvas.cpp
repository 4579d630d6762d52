#include "engine/pictures/OffscreenCanvas.h"

#include "platform/Logging.h"

#include <EGL/eglext.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine::pictures {

namespace {

// The step names are the ones operators know from the station's console; the EGL or GL
// detail after them says what actually went wrong here.
void warnStep(const char* step, const char* detail) {
    qCWarning(lcEngine).noquote() << step << "-" << detail;
}

void warnStep(const char* step, const char* detail, const char* api, unsigned code) {
    qCWarning(lcEngine).noquote()
        << step << "-" << detail
        << QStringLiteral("(%1 0x%2)").arg(QLatin1String(api)).arg(code, 4, 16, QLatin1Char('0'));
}

bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

// One display for the whole process: eglGetPlatformDisplay hands every caller the same
// handle, so terminating it after one picture would pull it from under a concurrent one.
// It stays initialised until the process ends. A failure is retried on the next picture.
EGLDisplay surfacelessDisplay() {
    static std::mutex mutex;
    static EGLDisplay display = EGL_NO_DISPLAY;
    const std::lock_guard lock(mutex);
    if (display != EGL_NO_DISPLAY)
        return display;
    constexpr const char* step = "Could not create memory device context";
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                      "EGL_MESA_platform_surfaceless")) {
        warnStep(step, "EGL offers no Mesa surfaceless platform");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay candidate =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) {
        warnStep(step, "no surfaceless EGL display", "EGL error", eglGetError());
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(candidate, &major, &minor)) {
        warnStep(step, "EGL display initialisation failed", "EGL error", eglGetError());
        return EGL_NO_DISPLAY;
    }
    if (!hasExtension(eglQueryString(candidate, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        warnStep(step, "EGL cannot make a context current without a surface");
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

// The context never draws to an EGL surface, only to its framebuffer object, so any
// OpenGL-capable config will do; the surface type is therefore left open.
bool chooseConfig(EGLDisplay display, EGLConfig& config) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        warnStep("Pixel format selection failed", "no EGL config for desktop OpenGL", "EGL error",
                 eglGetError());
        return false;
    }
    return true;
}

// Compatibility profile: the pictures are drawn with the fixed-function pipeline.
EGLContext createContext(EGLDisplay display, EGLConfig config) {
    if (!eglBindAPI(EGL_OPENGL_API)) {
        warnStep("Pixel format set failed", "EGL cannot bind desktop OpenGL", "EGL error",
                 eglGetError());
        return EGL_NO_CONTEXT;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        warnStep("OpenGL resource context creation failed", "eglCreateContext", "EGL error",
                 eglGetError());
        return EGL_NO_CONTEXT;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        warnStep("OpenGL resource context creation failed", "eglMakeCurrent", "EGL error",
                 eglGetError());
        eglDestroyContext(display, context);
        return EGL_NO_CONTEXT;
    }
    return context;
}

} // namespace

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::open(int width, int height) {
    EGLDisplay display = surfacelessDisplay();
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    if (display != EGL_NO_DISPLAY && chooseConfig(display, config))
        context = createContext(display, config);
    if (context == EGL_NO_CONTEXT) {
        // Nothing to draw with; drop what EGL keeps for this thread all the same.
        eglReleaseThread();
        return nullptr;
    }
    std::unique_ptr<OffscreenCanvas> canvas(new OffscreenCanvas(width, height, display, context));
    if (!canvas->attachFramebuffer())
        return nullptr;
    return canvas;
}

OffscreenCanvas::OffscreenCanvas(int width, int height, EGLDisplay display, EGLContext context)
    : width_(width), height_(height), display_(display), context_(context) {}

OffscreenCanvas::~OffscreenCanvas() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Deleting the name 0 is a no-op, so a half-built framebuffer is cleaned up alike.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // Frees the thread's EGL bookkeeping; the display itself stays for the next picture.
    eglReleaseThread();
}

bool OffscreenCanvas::attachFramebuffer() {
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR || colour_ == 0 || depth_ == 0) {
        warnStep("Could not create bitmap", "renderbuffer storage", "GL error", error);
        return false;
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        status != GL_FRAMEBUFFER_COMPLETE) {
        warnStep("Could not select bitmap into DC", "framebuffer incomplete", "GL status", status);
        return false;
    }
    // A context made current without a surface starts with an empty viewport.
    glViewport(0, 0, width_, height_);
    return true;
}

std::vector<std::uint8_t> OffscreenCanvas::readRgbTopDown() const {
    // Read as RGBA, the framebuffer's own format (Mesa converts to RGB on a slow path), and
    // pack to RGB while turning the rows top-down in one pass.
    const auto width = static_cast<std::size_t>(width_);
    const auto height = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> rgba(width * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* source = rgba.data() + row * width * 4;
        std::uint8_t* target = rgb.data() + (height - 1 - row) * width * 3;
        for (std::size_t x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
        }
    }
    return rgb;
}

} // namespace engine::pictures
