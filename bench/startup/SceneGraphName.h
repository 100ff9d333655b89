#pragma once

#include <QSGRendererInterface>

namespace exam::bench {

// The scene back end a window draws with, as the figures name it.
inline const char *sceneGraphName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::OpenGL:
        return "opengl";
    case QSGRendererInterface::Vulkan:
        return "vulkan";
    case QSGRendererInterface::Software:
        return "software";
    default:
        return "other";
    }
}

} // namespace exam::bench
