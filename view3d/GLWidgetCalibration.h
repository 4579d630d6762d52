#pragma once

#include "engine/Calibration.h"
#include "view3d/CalibrationProjection.h"

#include <QBasicTimer>
#include <QOpenGLWidget>
#include <QPoint>

class QOpenGLFunctions_1_1;

namespace engine {
class LiveScans;
}

// The flat view of the calibration page: a millimetre grid with its axes and the scanners as
// their calibration mounts them, either across the lane (side scanners) or along it (front
// scanner). Arrow keys pan, "+"/"," and "-"/"/" zoom. It repaints every 50 ms, and while the
// live display is on it shows each scanner's latest scan and background from the units.
// GUI thread only.
class GLWidgetCalibration : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit GLWidgetCalibration(QWidget* parent = nullptr);
    ~GLWidgetCalibration() override;

    void setSideLayout(bool side);
    // Also brings the centre back to the origin.
    void setScale(float scale);
    void setCentreX(float x);
    // The calibration as the page's spin boxes show it.
    void setCalibration(const engine::LaneCalibration& calibration);
    // Where the units publish their scans (null: nowhere); the live flag switches their
    // publishing on and off.
    void setLiveScans(engine::LiveScans* scans);
    void setLiveDisplay(bool on);

    const view3d::CalibrationViewState& viewState() const { return view_; }
    bool liveDisplay() const { return live_; }
    const engine::LaneCalibration& calibration() const { return calibration_; }

signals:
    // Kept for the widget's interface; this view never rotates.
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void applyProjection();
    void loadProjection(QOpenGLFunctions_1_1& gl) const;
    QOpenGLFunctions_1_1* fixedFunctions();

    view3d::CalibrationViewState view_;
    engine::LaneCalibration calibration_ = engine::LaneCalibration::defaults();
    engine::LiveScans* scans_ = nullptr;
    bool live_ = false;
    QPoint lastMousePosition_;
    QBasicTimer repaint_;
    bool reportedMissingFunctions_ = false;
};
