// How the evidence player shows its frames on Linux: through mpv's OpenGL
// render API, which only a scene drawn with OpenGL on a real screen offers.
#include "features/console/media/MpvPlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace exam {

MpvPlayer::Output MpvPlayer::outputForScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen"_s || platform == u"minimal"_s
        || QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return Output::Null;
    return Output::Render;
}

} // namespace exam
