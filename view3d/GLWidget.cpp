/*
 * Draws the measured outline as a point cloud over a line grid and lets the mouse turn it. Drags
 * and the angle setters meet in one routine that stores the angle, signals the change and requests
 * a repaint. Painting rebuilds both matrices and the cloud from the stored pose, rotation and
 * profiles each time, so nothing drawn is kept between frames. Each GL entry point fetches the
 * function table first and does nothing without it.
 */
#include "view3d/GLWidget.h"

#include "view3d/FixedFunctions.h"
#include "view3d/OutlineCloud.h"
#include "view3d/View3dLog.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QSurfaceFormat>

const char* const GLWidget::kStyleSheet =
    "border-style: outset;border-width: 2px;border-radius: 5px;border-color:rgb(0, 0, 127);";

namespace {
QSurfaceFormat viewFormat() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // The drawing is fixed-function: immediate mode and the matrix stack.
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // A core profile has no glBegin or matrix stack, so the compatibility profile is requested.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(4);
    return format;
}

void loadMatrix(QOpenGLFunctions_1_1& gl, GLenum mode, const QMatrix4x4& matrix) {
    gl.glMatrixMode(mode);
    gl.glLoadMatrixf(matrix.constData()); // column-major, as GL wants it
}

void vertex(QOpenGLFunctions_1_1& gl, const QVector3D& v) {
    gl.glVertex3f(v.x(), v.y(), v.z());
}
} // namespace

GLWidget::GLWidget(QWidget* parent) : QOpenGLWidget(parent) {
    // The format must be set before the widget's context is created; later it would have no
    // effect.
    setFormat(viewFormat());
    setStyleSheet(QString::fromLatin1(kStyleSheet));
}

GLWidget::~GLWidget() = default;

void GLWidget::setEye(float x, float y, float z) {
    pose_.eye = {x, y, z};
}

void GLWidget::setCenter(float x, float y, float z) {
    pose_.centre = {x, y, z};
}

void GLWidget::setUp(float x, float y, float z) {
    pose_.up = {x, y, z};
}

void GLWidget::setRotation(float x, float y, float z) {
    // Fractions are cut off, and unlike the single-angle setters this neither normalises, signals
    // nor repaints.
    rotation_ = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

void GLWidget::setProfiles(const engine::ProfileList& left, const engine::ProfileList& right) {
    // Only the data is replaced here; it appears with the next paint.
    profiles_ = view3d::copiedProfiles(left, right);
    qCDebug(view3d::lcView3d) << "showing" << left.size() << "left and" << right.size()
                              << "right profiles";
}

void GLWidget::clearProfiles() {
    profiles_.clear();
}

void GLWidget::setXRotation(int angle) {
    storeAngle(rotation_.x, angle, &GLWidget::xRotationChanged);
}

void GLWidget::setYRotation(int angle) {
    storeAngle(rotation_.y, angle, &GLWidget::yRotationChanged);
}

void GLWidget::setZRotation(int angle) {
    storeAngle(rotation_.z, angle, &GLWidget::zRotationChanged);
}

void GLWidget::storeAngle(int& stored, int angle, void (GLWidget::*changed)(int)) {
    angle = view3d::normalisedAngle(angle);
    // Compared after normalising, so an equivalent angle counts as unchanged. Stopping here also
    // ends the loop when a control connected to the signal sets the same angle back.
    if (angle == stored)
        return;
    // Stored before the signal, so that a slot reading the rotation sees the new angle.
    stored = angle;
    emit(this->*changed)(angle);
    update();
}

void GLWidget::mousePressEvent(QMouseEvent* event) {
    lastMousePosition_ = event->position().toPoint();
}

void GLWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // Copy first: each setter below may change the rotation the next one is computed from.
    const view3d::RotationTargets targets =
        view3d::dragTargets(rotation_, position - lastMousePosition_, event->buttons());
    if (targets.x)
        setXRotation(*targets.x);
    if (targets.y)
        setYRotation(*targets.y);
    if (targets.z)
        setZRotation(*targets.z);
    // Moving the reference point along makes each event turn the view by its own step, not by the
    // whole distance since the press.
    lastMousePosition_ = position;
}

QOpenGLFunctions_1_1* GLWidget::fixedFunctions() {
    return view3d::fixedFunctions(context(), reportedMissingFunctions_, "outline view");
}

void GLWidget::initializeGL() {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    gl->glClearColor(0, 0, 0, 0);
    gl->glShadeModel(GL_FLAT);
}

void GLWidget::resizeGL(int w, int h) {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    // A widget squeezed flat would otherwise pass a height of 0 on to the projection.
    if (h == 0)
        h = 1;
    // Qt gives logical pixels but the viewport needs device pixels: a width of 400 at ratio 1.5
    // becomes 600.
    const qreal ratio = devicePixelRatioF();
    gl->glViewport(0, 0, static_cast<GLsizei>(w * ratio), static_cast<GLsizei>(h * ratio));
    loadMatrix(*gl, GL_PROJECTION, view3d::resizeProjection(w, h));
    loadMatrix(*gl, GL_MODELVIEW, QMatrix4x4());
}

void GLWidget::paintGL() {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both matrices are loaded afresh, so the drawing does not depend on those left by resizeGL.
    loadMatrix(*gl, GL_PROJECTION, view3d::paintProjection(width(), height()));
    loadMatrix(*gl, GL_MODELVIEW, view3d::modelViewMatrix(pose_, rotation_));

    for (const view3d::LineSet& set : grid_) {
        gl->glColor3f(set.colour.x(), set.colour.y(), set.colour.z());
        gl->glBegin(GL_LINES);
        for (const view3d::LineSegment& line : set.lines) {
            vertex(*gl, line.from);
            vertex(*gl, line.to);
        }
        gl->glEnd();
    }

    // Built anew from the profiles at each paint, so a long list costs time on every mouse move
    // that turns the view.
    const std::vector<QVector3D> cloud = view3d::cloudPoints(profiles_);
    if (!cloud.empty()) {
        const QVector3D& c = view3d::kCloudColour;
        gl->glColor3f(c.x(), c.y(), c.z());
        gl->glPointSize(1);
        gl->glBegin(GL_POINTS);
        for (const QVector3D& point : cloud)
            vertex(*gl, point);
        gl->glEnd();
    }
    gl->glFlush();
}
