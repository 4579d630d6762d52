#pragma once

class QOpenGLContext;
class QOpenGLFunctions_1_1;

namespace view3d {

// The fixed-function table of a view's context (immediate mode, the matrix stack), or null
// when there is no context or it has no such functions (e.g. GLES). The first miss logs one
// warning naming the view that stays empty; `reported` remembers it for that view.
QOpenGLFunctions_1_1* fixedFunctions(QOpenGLContext* context, bool& reported, const char* view);

} // namespace view3d
