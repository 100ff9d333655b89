#include "SceneBackend.h"

#include <QGuiApplication>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

bool backendNamed()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

bool isSoftwareBackend(const QString &name)
{
    return name == u"software"_s || name == u"softwarecontext"_s;
}

} // namespace

SceneBackend::SceneBackend()
    : SceneBackend(std::make_unique<GraphicsProbe>())
{
}

SceneBackend::SceneBackend(std::unique_ptr<GraphicsProbe> probe)
    : _probe(std::move(probe))
{
    const QString platform = QGuiApplication::platformName();
    _probing = mayChoose(platform, backendNamed());
    if (_probing)
        _probe->start(platform);
}

bool SceneBackend::choose(int timeoutMs)
{
    if (_probing && prefersSoftware(_probe->renderer(timeoutMs)))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    _probing = false;
    return drawsInSoftware();
}

bool SceneBackend::mayChoose(const QString &platform, bool backendNamed)
{
    // Offscreen and minimal windows have no OpenGL of their own to judge,
    // and Windows draws with Direct3D.
    return !backendNamed && (platform == u"xcb"_s || platform.startsWith(u"wayland"_s));
}

bool SceneBackend::prefersSoftware(const std::optional<QString> &renderer)
{
    return !renderer || isSoftwareRasterizer(*renderer);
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

bool SceneBackend::drawsInSoftware()
{
    // Until the first window exists, Qt reports only a back end picked in
    // code, not the one the environment names.
    return isSoftwareBackend(QQuickWindow::sceneGraphBackend())
           || isSoftwareBackend(qEnvironmentVariable("QT_QUICK_BACKEND"));
}

} // namespace exam
