// How the evidence player shows its frames on Linux: through mpv's OpenGL
// render API where the scene draws with OpenGL on a real screen, and as
// images mpv draws in software where the scene itself is drawn in software
// (the client picks that back end on a machine without a GPU driver).
#include "features/console/media/MpvPlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace exam {

MpvPlayer::Output MpvPlayer::outputForScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s)
        return Output::Null;
    // graphicsApi() does not see a back end named by QT_QUICK_BACKEND;
    // sceneGraphBackend() does.
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software
        || QQuickWindow::sceneGraphBackend() == u"software"_s)
        return Output::Image;
    return QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL ? Output::Render : Output::Null;
}

} // namespace exam
