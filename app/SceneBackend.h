#pragma once

#include "GraphicsProbe.h"

#include <QString>

#include <memory>
#include <optional>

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
//
// The choice is made in two steps so that the probe (a child process, see
// GraphicsProbe) runs beside other start-up work: constructing starts it,
// choose() takes its answer.
class SceneBackend
{
public:
    // After the application object: starts the probe where the choice is
    // the client's (see mayChoose()).
    SceneBackend();
    // The same with another probe (tests).
    explicit SceneBackend(std::unique_ptr<GraphicsProbe> probe);

    // Before the first window: picks the software back end where OpenGL
    // would run on the processor, or where the probe found no OpenGL at
    // all. Returns whether the windows will draw in software, whoever
    // picked it (the user may have named it).
    bool choose(int timeoutMs = GraphicsProbe::defaultTimeoutMs);

    // Whether the choice above is the client's to make on this platform.
    static bool mayChoose(const QString &platform, bool backendNamed);
    // Whether to draw in software, given the renderer the probe reported:
    // a processor rasterizer, or no answer (no OpenGL context could be had,
    // or the probe failed), where OpenGL could not draw a window either.
    static bool prefersSoftware(const std::optional<QString> &renderer);
    // Whether an OpenGL renderer's name (GL_RENDERER) is a rasterizer that
    // runs on the processor.
    static bool isSoftwareRasterizer(const QString &renderer);
    // Whether the software back end has been picked, here or by the user
    // (QT_QUICK_BACKEND).
    static bool drawsInSoftware();

private:
    std::unique_ptr<GraphicsProbe> _probe;
    bool _probing = false;
};

} // namespace exam
