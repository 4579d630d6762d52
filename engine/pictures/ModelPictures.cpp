/*
 * Turns a measured passage into a JPEG file: the painter delivers RGB rows, the writer encodes
 * them, and a picture that could not be drawn returns false before the target path is touched.
 */
#include "engine/pictures/ModelPictures.h"

#include "engine/pictures/JpegWriter.h"
#include "engine/pictures/PicturePainter.h"
#include "platform/Logging.h"


namespace engine::pictures {

std::string picturePath(const std::string& dir, const std::string& imageName, View view) {
    std::string path = dir;
    // back() is undefined on an empty string, so emptiness is tested first.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + imageName + (view == View::Side ? "_1.jpg" : "_2.jpg");
}

std::optional<std::vector<std::uint8_t>> renderToRgb(const PassageData& passage, View view) {
    return PicturePainter::instance().render(passage, view);
}

bool renderModelPicture(const PassageData& passage, View view, const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> rgb = renderToRgb(passage, view);
    if (!rgb) {
        qCWarning(lcEngine).noquote()
            << "Model picture not written:" << QString::fromStdString(path);
        return false;
    }
    // The buffer must hold exactly 1024 x 768 x 3 = 2359296 bytes, or writeJpeg refuses it.
    return writeJpeg(path, kPictureWidth, kPictureHeight, *rgb);
}

PictureRenderer modelPictureRenderer() {
    return [](const PassageData& passage, bool first, const std::string& path) {
        return renderModelPicture(passage, first ? View::Side : View::Top, path);
    };
}

} // namespace engine::pictures
