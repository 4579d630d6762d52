/*
 * Keeps the calibration page's view state, calibration and scan source, and draws them anew on
 * every paint. Setters and keys only change that state; the changes that move the projection also
 * ask for a repaint, while the others show up with the next timer tick. paintGL gathers the state
 * into one scene input, loads the projection and turns the resulting draw items into
 * immediate-mode GL calls. The GL callbacks return early when the fixed functions can't be had.
 */
#include "view3d/GLWidgetCalibration.h"

#include "engine/LiveScans.h"
#include "view3d/CalibrationScene.h"
#include "view3d/FixedFunctions.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QSurfaceFormat>
#include <QTimerEvent>

namespace {
constexpr int kRepaintMs = 50;

// glBegin, glOrtho and the matrix stack exist only in desktop OpenGL's compatibility profile, so
// both are requested explicitly. Starting from the default format keeps the application's other
// settings.
QSurfaceFormat viewFormat() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSamples(4);
    return format;
}

// The switch has no default, so a compiler can warn about a new kind; the return after it only
// covers values outside the enumerators.
GLenum primitive(view3d::DrawItem::Kind kind) {
    switch (kind) {
    case view3d::DrawItem::Kind::Lines:
        return GL_LINES;
    case view3d::DrawItem::Kind::LineStrip:
        return GL_LINE_STRIP;
    case view3d::DrawItem::Kind::Points:
        return GL_POINTS;
    case view3d::DrawItem::Kind::Quads:
        return GL_QUADS;
    }
    return GL_LINES;
}
} // namespace

GLWidgetCalibration::GLWidgetCalibration(QWidget* parent) : QOpenGLWidget(parent) {
    // The format must be set before the widget creates its context, which happens when it is first
    // shown.
    setFormat(viewFormat());
    // The keys pan and zoom, so the view takes the focus when clicked.
    setFocusPolicy(Qt::StrongFocus);
    repaint_.start(kRepaintMs, this);
}

GLWidgetCalibration::~GLWidgetCalibration() = default;

void GLWidgetCalibration::setSideLayout(bool side) {
    view_.sideLayout = side;
}

void GLWidgetCalibration::setScale(float scale) {
    view_.scale = scale;
    view_.centreX = 0;
    view_.centreY = 0;
    applyProjection();
}

void GLWidgetCalibration::setCentreX(float x) {
    view_.centreX = x;
    applyProjection();
}

void GLWidgetCalibration::setCalibration(const engine::LaneCalibration& calibration) {
    calibration_ = calibration;
}

// The scans object is borrowed, not owned: the timer-driven paints read it while live display is
// on, so it must outlive the view or be replaced by null first. The old source stops watching
// before the switch, and the new one takes over the current live flag, so this and setLiveDisplay
// can be called in either order.
void GLWidgetCalibration::setLiveScans(engine::LiveScans* scans) {
    if (scans_ != nullptr && scans_ != scans)
        scans_->setWatching(false);
    scans_ = scans;
    if (scans_ != nullptr)
        scans_->setWatching(live_);
}

void GLWidgetCalibration::setLiveDisplay(bool on) {
    live_ = on;
    if (scans_ != nullptr)
        scans_->setWatching(on);
}

// Timers other than the repaint one go on to the base class.
void GLWidgetCalibration::timerEvent(QTimerEvent* event) {
    if (event->timerId() == repaint_.timerId())
        update();
    else
        QOpenGLWidget::timerEvent(event);
}

void GLWidgetCalibration::mousePressEvent(QMouseEvent* event) {
    lastMousePosition_ = event->position().toPoint();
}

void GLWidgetCalibration::mouseMoveEvent(QMouseEvent* event) {
    lastMousePosition_ = event->position().toPoint();
}

void GLWidgetCalibration::wheelEvent(QWheelEvent* event) {
    (void)event; // the view zooms with the keys only
}

void GLWidgetCalibration::keyPressEvent(QKeyEvent* event) {
    if (view3d::applyCalibrationKey(view_, event->key()))
        applyProjection();
    // The page sees the key too.
    QOpenGLWidget::keyPressEvent(event);
}

QOpenGLFunctions_1_1* GLWidgetCalibration::fixedFunctions() {
    return view3d::fixedFunctions(context(), reportedMissingFunctions_, "calibration view");
}

void GLWidgetCalibration::applyProjection() {
    // Every paint loads the projection from the view state; a change only asks for one.
    update();
}

// glOrtho multiplies onto the current matrix, so without the identity load each paint would
// compound the previous one. Leaves the modelview matrix current and reset, so scene coordinates
// go straight into the box.
void GLWidgetCalibration::loadProjection(QOpenGLFunctions_1_1& gl) const {
    const view3d::OrthoBox box = view3d::calibrationProjection(view_);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(box.left, box.right, box.bottom, box.top, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void GLWidgetCalibration::initializeGL() {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    gl->glClearColor(0, 0, 0, 0);
    gl->glShadeModel(GL_FLAT);
}

void GLWidgetCalibration::resizeGL(int w, int h) {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    // Qt passes logical sizes, but the viewport counts framebuffer pixels: at a ratio of 1.5, a
    // width of 800 becomes 1200.
    const qreal ratio = devicePixelRatioF();
    gl->glViewport(0, 0, static_cast<GLsizei>(w * ratio), static_cast<GLsizei>(h * ratio));
    loadProjection(*gl);
}

void GLWidgetCalibration::paintGL() {
    QOpenGLFunctions_1_1* gl = fixedFunctions();
    if (!gl)
        return;
    view3d::CalibrationSceneInput input;
    input.sideLayout = view_.sideLayout;
    input.scale = view_.scale;
    input.calibration = calibration_;
    // With live display off, or no source, the three scans keep their default state and only the
    // layout, scale and calibration shape the scene.
    if (live_ && scans_ != nullptr) {
        input.left = scans_->latest(engine::LaneScanner::Left);
        input.right = scans_->latest(engine::LaneScanner::Right);
        input.front = scans_->latest(engine::LaneScanner::Front);
    }
    loadProjection(*gl);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const view3d::DrawItem& item : view3d::calibrationScene(input)) {
        gl->glColor3f(item.colour.x(), item.colour.y(), item.colour.z());
        // Line width and point size can't be changed between glBegin and glEnd, so they are set
        // ahead of each item. Both take the same size; the primitive decides which one counts.
        gl->glLineWidth(item.size);
        gl->glPointSize(item.size);
        gl->glBegin(primitive(item.kind));
        for (const QPointF& v : item.vertices)
            gl->glVertex2d(v.x(), v.y());
        gl->glEnd();
    }
    gl->glFlush();
}
