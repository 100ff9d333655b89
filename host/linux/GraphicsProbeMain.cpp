// The program the client asks, before its first window, which OpenGL
// renderer a window on this display would get. Answered here, in a process
// of its own, so that the driver it loads (Mesa's llvmpipe maps libLLVM and
// swrast_dri, some 50 MB resident) leaves with this process instead of
// staying in the client for the whole run.
//
// Prints "renderer: <GL_RENDERER>" and exits 0; exits 1 without a line when
// no OpenGL context can be made current.
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    if (!renderer)
        return 1;
    std::printf("renderer: %s\n", renderer);
    return 0;
}
