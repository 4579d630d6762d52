#pragma once

#include "engine/Types.h"
#include "view3d/OutlineCamera.h"
#include "view3d/ReferenceGrid.h"

#include <QOpenGLWidget>
#include <QPoint>
#include <QVector3D>

class QMouseEvent;
class QOpenGLFunctions_1_1;

// The 3D view of the measured outline on the measuring page: every outline point of a passage
// as one point of a cloud over a reference grid. The operator turns it with the mouse; the main
// window places the camera. Draws only when Qt asks it to repaint, on the GUI thread.
class GLWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit GLWidget(QWidget* parent = nullptr);
    ~GLWidget() override;

    void setEye(float x, float y, float z);
    void setCenter(float x, float y, float z);
    void setUp(float x, float y, float z);
    // Takes the angles as they are (cut to whole 1/16 degree): no normalisation, no signals.
    void setRotation(float x, float y, float z);

    // Replaces the shown passage by copies of the left, then the right profiles; the caller's
    // lists are not referenced afterwards. Repainting is left to the caller.
    void setProfiles(const engine::ProfileList& left, const engine::ProfileList& right);
    void clearProfiles();

    int xRotation() const { return rotation_.x; }
    int yRotation() const { return rotation_.y; }
    int zRotation() const { return rotation_.z; }
    QVector3D eye() const { return pose_.eye; }
    QVector3D center() const { return pose_.centre; }
    QVector3D up() const { return pose_.up; }
    const engine::ProfileList& profiles() const { return profiles_; }

    static const char* const kStyleSheet;

public slots:
    void setXRotation(int angle);
    void setYRotation(int angle);
    void setZRotation(int angle);

signals:
    void xRotationChanged(int angle);
    void yRotationChanged(int angle);
    void zRotationChanged(int angle);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void storeAngle(int& stored, int angle, void (GLWidget::*changed)(int));
    QOpenGLFunctions_1_1* fixedFunctions();

    view3d::Rotation rotation_;
    QPoint lastMousePosition_;
    view3d::CameraPose pose_ = view3d::initialPose();
    engine::ProfileList profiles_;
    const std::vector<view3d::LineSet> grid_ = view3d::referenceGrid();
    bool reportedMissingFunctions_ = false;
};
