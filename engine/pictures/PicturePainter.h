#pragma once

#include "engine/PassageData.h"
#include "engine/pictures/PictureView.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine::pictures {

class OffscreenCanvas;

// The thread the model pictures are drawn on, with its off-screen context kept from one
// picture to the next. A thread holds one current context for EGL and GLX together (GLVND),
// and the offline replay renders from the GUI thread, where Qt's view may hold its context
// current: so the drawing never happens on the caller's thread. Keeping the context saves what
// a fresh one costs on every picture (Mesa's software renderer compiles its shaders per
// context: about two thirds of a picture's drawing time).
class PicturePainter {
public:
    // The process's painter. It is never destroyed: its thread waits for work until the
    // process ends, so no exit-time teardown races the GL driver's own.
    static PicturePainter& instance();

    // Draws the picture on the painter's thread and waits for it; one picture at a time.
    // Empty when no off-screen context can be set up (tried again on the next picture).
    std::optional<std::vector<std::uint8_t>> render(const PassageData& passage, View view);

    PicturePainter(const PicturePainter&) = delete;
    PicturePainter& operator=(const PicturePainter&) = delete;

private:
    PicturePainter() = default;
    void run();

    struct Job {
        const PassageData* passage = nullptr;
        View view = View::Side;
        std::optional<std::vector<std::uint8_t>> rgb;
        bool done = false;
    };

    std::mutex callerMutex_; // one picture at a time
    std::mutex mutex_;
    std::condition_variable changed_;
    Job* job_ = nullptr;
    std::thread thread_; // started with the first picture
};

} // namespace engine::pictures
