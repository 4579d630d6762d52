#include "engine/pictures/ModelPictures.h"

#include "engine/pictures/JpegWriter.h"
#include "engine/pictures/OffscreenCanvas.h"
#include "engine/pictures/SceneDrawing.h"
#include "platform/Logging.h"

#include <new>
#include <system_error>
#include <thread>

namespace engine::pictures {

namespace {

std::optional<std::vector<std::uint8_t>> renderOnThisThread(const PassageData& passage, View view) {
    const std::unique_ptr<OffscreenCanvas> canvas =
        OffscreenCanvas::open(kPictureWidth, kPictureHeight);
    if (!canvas)
        return std::nullopt;
    drawScene(passage, view);
    return canvas->readRgbTopDown();
}

} // namespace

std::string picturePath(const std::string& dir, const std::string& imageName, View view) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + imageName + (view == View::Side ? "_1.jpg" : "_2.jpg");
}

std::optional<std::vector<std::uint8_t>> renderToRgb(const PassageData& passage, View view) {
    // The picture is drawn on a thread of its own. A thread holds one current context for
    // EGL and GLX together (GLVND), and the offline replay renders on the GUI thread, where
    // Qt's view may hold its context current: making ours current there would either fail or
    // leave Qt's view without its context. A fresh thread costs little next to the drawing.
    std::optional<std::vector<std::uint8_t>> rgb;
    try {
        std::jthread painter([&] {
            try {
                rgb = renderOnThisThread(passage, view);
            } catch (const std::bad_alloc&) {
                qCWarning(lcEngine) << "Model picture not drawn: out of memory";
            }
        });
    } catch (const std::system_error& error) {
        qCWarning(lcEngine).noquote() << "Model picture not drawn: no thread -" << error.what();
    }
    return rgb;
}

bool renderModelPicture(const PassageData& passage, View view, const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> rgb = renderToRgb(passage, view);
    if (!rgb) {
        qCWarning(lcEngine).noquote()
            << "Model picture not written:" << QString::fromStdString(path);
        return false;
    }
    return writeJpeg(path, kPictureWidth, kPictureHeight, *rgb);
}

} // namespace engine::pictures
