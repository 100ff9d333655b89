#include "SceneBackend.h"

#include <gtest/gtest.h>

using exam::SceneBackend;
using namespace Qt::StringLiterals;

namespace {

struct Renderer
{
    QString name;
    bool software;
};

} // namespace

// GL_RENDERER as drivers report it: only Mesa's processor rasterizers
// count, not a hardware driver that names LLVM or a virtual GPU.
TEST(SceneBackendTest, TellsProcessorRasterizersFromGraphicsProcessors)
{
    const Renderer renderers[] = {
        {u"llvmpipe (LLVM 15.0.6, 256 bits)"_s, true},
        {u"softpipe"_s, true},
        {u"Software Rasterizer"_s, true},
        {u"SWR (LLVM 11.0.1, 256 bits)"_s, true},
        {u"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)"_s, false},
        {u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s, false},
        {u"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"_s, false},
        {u"virgl (NVIDIA GeForce RTX 3060)"_s, false},
        {u"SVGA3D; build: RELEASE;  LLVM;"_s, false},
        {QString(), false},
    };
    for (const Renderer &renderer : renderers)
        EXPECT_EQ(SceneBackend::isSoftwareRasterizer(renderer.name), renderer.software) << qPrintable(renderer.name);
}

// The client chooses only on a desktop platform, and never over the user's
// own choice of back end.
TEST(SceneBackendTest, ChoosesOnlyOnDesktopPlatformsWhenNoBackEndIsNamed)
{
    EXPECT_TRUE(SceneBackend::mayChoose(u"xcb"_s, false));
    EXPECT_TRUE(SceneBackend::mayChoose(u"wayland"_s, false));
    EXPECT_TRUE(SceneBackend::mayChoose(u"wayland-egl"_s, false));
    EXPECT_FALSE(SceneBackend::mayChoose(u"xcb"_s, true));
    EXPECT_FALSE(SceneBackend::mayChoose(u"offscreen"_s, false));
    EXPECT_FALSE(SceneBackend::mayChoose(u"minimal"_s, false));
}
