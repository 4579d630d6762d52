#include "engine/pictures/SceneDrawing.h"

#include "engine/pictures/PictureCamera.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace engine::pictures {

namespace {

// Fewer left cross-sections than this are no vehicle worth a side picture.
constexpr std::size_t kSideViewMinimumProfiles = 6;

// OpenGL's default 1 px point all but vanishes in a 1024 x 768 picture once JPEG's chroma
// subsampling has smoothed it; 2 px keeps a sparse cloud (a short car, a far end) readable.
constexpr GLfloat kPointSize = 2; // px

void setProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 1.333 rather than 1024/768: the value the pictures have always been drawn with.
    gluPerspective(40.0, 1.333, 1.0, 30000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void lookFrom(const CameraPose& pose) {
    gluLookAt(pose.eye.x, pose.eye.y, pose.eye.z, pose.centre.x, pose.centre.y, pose.centre.z,
              pose.up.x, pose.up.y, pose.up.z);
}

// Ground grid at y = 0, 100 mm spacing: 6 m across the lane, 20 m along it.
void drawGrid() {
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_LINES);
    for (int i = -30; i < 30; ++i) {
        const auto x = static_cast<GLfloat>(100 * i);
        glVertex3f(x, 0, -10000);
        glVertex3f(x, 0, 10000);
    }
    for (int i = -100; i < 100; ++i) {
        const auto z = static_cast<GLfloat>(100 * i);
        glVertex3f(-3000, 0, z);
        glVertex3f(3000, 0, z);
    }
    glEnd();
}

void drawPoints(const ProfileList& profiles, float zm) {
    for (const SideProfile& profile : profiles) {
        const float z = static_cast<float>(profile.distance) - zm;
        for (const OutlinePoint& p : profile.points)
            glVertex3f(static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), z);
    }
}

} // namespace

void drawScene(const PassageData& passage, View view) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setProjection();
    if (view == View::Side && passage.leftProfiles.size() < kSideViewMinimumProfiles) {
        glFlush();
        return;
    }
    lookFrom(pictureCamera(view, passage.length, passage.height));
    // No depth test, as in the design: the points are drawn after the grid and stay on top.
    drawGrid();
    const float zm = middleLanePosition(passage.leftProfiles);
    glPointSize(kPointSize);
    glColor3f(0, 0, 1);
    glBegin(GL_POINTS);
    drawPoints(passage.leftProfiles, zm);
    drawPoints(passage.rightProfiles, zm);
    glEnd();
    glFlush();
}

} // namespace engine::pictures
