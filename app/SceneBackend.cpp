#include "SceneBackend.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The name of the renderer a default OpenGL context gets; empty when there
// is none.
QString openGlRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

} // namespace

void SceneBackend::choose()
{
#ifndef Q_OS_WIN
    const bool named = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    if (mayChoose(QGuiApplication::platformName(), named) && isSoftwareRasterizer(openGlRenderer()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}

bool SceneBackend::mayChoose(const QString &platform, bool backendNamed)
{
    // Offscreen and minimal windows have no OpenGL of their own to judge.
    return !backendNamed && (platform == u"xcb"_s || platform.startsWith(u"wayland"_s));
}

bool SceneBackend::isSoftwareRasterizer(const QString &renderer)
{
    // Mesa's: llvmpipe, softpipe, the classic swrast ("Software Rasterizer")
    // and OpenSWR ("SWR"). A hardware driver's name may mention LLVM (AMD's
    // shader compiler), so the names are matched, not the word.
    const QString name = renderer.toLower();
    return name.contains(u"llvmpipe"_s) || name.contains(u"softpipe"_s) || name.contains(u"software rasterizer"_s)
           || name.startsWith(u"swr"_s);
}

} // namespace exam
