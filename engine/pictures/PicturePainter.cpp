/*
 * Hands each picture from the calling thread to one long-lived drawing thread and blocks the
 * caller until it is done. The caller posts a pointer to a job on its own stack; the drawing
 * thread draws without holding the lock, then stores the pixels. Both sides share one condition
 * variable, so each waits on its own predicate.
 */
#include "engine/pictures/PicturePainter.h"

#include "engine/pictures/OffscreenCanvas.h"
#include "engine/pictures/SceneDrawing.h"
#include "platform/Logging.h"

#include <new>
#include <system_error>

namespace engine::pictures {

PicturePainter& PicturePainter::instance() {
    static PicturePainter* painter = new PicturePainter;
    return *painter;
}

std::optional<std::vector<std::uint8_t>> PicturePainter::render(const PassageData& passage, View view) {
    // Held until the result is back, so no second caller can overwrite job_ or start the thread
    // twice.
    std::lock_guard caller(callerMutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            qCWarning(lcEngine).noquote() << "Model picture not drawn: no thread -" << error.what();
            return std::nullopt;
        }
    }
    Job job{&passage, view, std::nullopt, false};
    std::unique_lock lock(mutex_);
    job_ = &job;
    changed_.notify_all();
    changed_.wait(lock, [&] { return job.done; });
    return std::move(job.rgb);
}

void PicturePainter::run() {
    std::unique_ptr<OffscreenCanvas> canvas;
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return job_ != nullptr; });
            job = job_;
        }
        std::optional<std::vector<std::uint8_t>> rgb;
        try {
            if (!canvas)
                canvas = OffscreenCanvas::open(kPictureWidth, kPictureHeight);
            if (canvas) {
                drawScene(*job->passage, job->view);
                rgb = canvas->readRgbTopDown();
            }
        } catch (const std::bad_alloc&) {
            qCWarning(lcEngine) << "Model picture not drawn: out of memory";
        }
        std::lock_guard lock(mutex_);
        job->rgb = std::move(rgb);
        job->done = true;
        // Cleared under the same lock that sets done: once it is released the caller may return,
        // and the job on its stack is gone.
        job_ = nullptr;
        changed_.notify_all();
    }
}

} // namespace engine::pictures
