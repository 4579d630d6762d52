/*
 * Looks up the fixed-function table for a context. The flag belongs to the caller, so a view that
 * asks again on every paint warns once, while another view still gets its own warning.
 */
#include "view3d/FixedFunctions.h"

#include "view3d/View3dLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

namespace view3d {

QOpenGLFunctions_1_1* fixedFunctions(QOpenGLContext* context, bool& reported, const char* view) {
    if (context == nullptr)
        return nullptr;
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context);
    if (!gl && !reported) {
        reported = true;
        qCWarning(lcView3d).noquote()
            << "OpenGL context without fixed-function drawing; the" << view << "stays empty";
    }
    return gl;
}

} // namespace view3d
