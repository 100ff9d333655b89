#pragma once

#include <QString>

namespace exam {

// Which of Qt Quick's scene back ends draws the client's windows. With a
// graphics processor the default one (OpenGL on Linux, Direct3D on
// Windows) does. Where OpenGL itself is drawn on the processor (Mesa's
// llvmpipe on a machine without a GPU driver), the software back end costs
// a fraction: it draws and hands the window system only what changed, where
// OpenGL in Qt 6.4 draws the whole window for every frame of the smallest
// animation (a busy indicator redraws 600 × 900 pixels sixty times a
// second, beside the camera and the live room). It draws no layers or
// shader effects, which the client's screens do not depend on.
class SceneBackend
{
public:
    // Before the first window, after the application object: picks the
    // software back end where OpenGL would run on the processor, unless
    // the user named a back end (QT_QUICK_BACKEND, QSG_RHI_BACKEND).
    static void choose();

    // Whether the choice above is the client's to make on this platform.
    static bool mayChoose(const QString &platform, bool backendNamed);
    // Whether an OpenGL renderer's name (GL_RENDERER) is a rasterizer that
    // runs on the processor.
    static bool isSoftwareRasterizer(const QString &renderer);
};

} // namespace exam
