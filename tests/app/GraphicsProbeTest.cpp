#include "GraphicsProbe.h"
#include "SceneBackend.h"
#include "Wait.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using exam::GraphicsProbe;
using exam::SceneBackend;
using namespace Qt::StringLiterals;

namespace {

// Whether a library whose path contains `name` is mapped into this process.
bool mapped(const QByteArray &name)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

struct ChildCase
{
    const char *what;
    QString script;
    std::optional<QString> renderer;
    bool software;
};

} // namespace

// The child's answer is its one "renderer: " line, wherever a driver's own
// lines put it.
TEST(GraphicsProbeTest, ReadsTheRendererLineAmongOtherOutput)
{
    const std::pair<QByteArray, std::optional<QString>> outputs[] = {
        {"renderer: llvmpipe (LLVM 15.0.6, 256 bits)\n", u"llvmpipe (LLVM 15.0.6, 256 bits)"_s},
        {"libGL: using driver iris\nrenderer: Mesa Intel(R) UHD Graphics 620 (KBL GT2)\n",
         u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s},
        {"renderer: NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", u"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"_s},
        {"renderer: \n", std::nullopt},
        {"the renderer: llvmpipe\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[output, renderer] : outputs)
        EXPECT_EQ(GraphicsProbe::rendererFromOutput(output), renderer) << output.constData();
}

// Every way the child can fail ends in the software back end, which draws
// wherever a window can be shown; only a graphics processor's name keeps
// OpenGL.
TEST(GraphicsProbeTest, FailedChildrenLeaveTheSceneToSoftware)
{
    const ChildCase cases[] = {
        {"a graphics processor", u"echo 'renderer: AMD Radeon RX 6600 (navi23, LLVM 15.0.6)'"_s,
         u"AMD Radeon RX 6600 (navi23, LLVM 15.0.6)"_s, false},
        {"a processor rasterizer", u"echo 'renderer: llvmpipe (LLVM 15.0.6, 256 bits)'"_s,
         u"llvmpipe (LLVM 15.0.6, 256 bits)"_s, true},
        {"a driver's chatter first",
         u"echo 'libGL error: no driver'; echo 'renderer: virgl (NVIDIA GeForce RTX 3060)'"_s,
         u"virgl (NVIDIA GeForce RTX 3060)"_s, false},
        {"no OpenGL context", u"exit 1"_s, std::nullopt, true},
        {"an answer, then a failure", u"echo 'renderer: NVIDIA GeForce GTX 1060'; exit 3"_s, std::nullopt, true},
        {"a crash in the driver", u"echo 'renderer: NVIDIA GeForce GTX 1060'; kill -SEGV $$"_s, std::nullopt, true},
        {"no answer", u"echo 'GL_RENDERER unknown'"_s, std::nullopt, true},
        {"a hang", u"exec sleep 60"_s, std::nullopt, true},
    };
    for (const ChildCase &child : cases) {
        GraphicsProbe probe(u"/bin/sh"_s, {u"-c"_s, child.script});
        probe.start(u"xcb"_s);
        // The hang is cut short well before it would end by itself.
        const std::optional<QString> renderer = probe.renderer(3000);
        EXPECT_EQ(renderer, child.renderer) << child.what;
        EXPECT_EQ(SceneBackend::prefersSoftware(renderer), child.software) << child.what;
    }

    GraphicsProbe missing(u"/nonexistent/exam_graphics_probe"_s, {});
    missing.start(u"xcb"_s);
    EXPECT_EQ(missing.renderer(3000), std::nullopt);
}

// The client's own probe on this display (Xvfb's llvmpipe): the scene draws
// in software, and neither the decision nor the first frame leaves Mesa's
// driver in the client.
TEST(GraphicsProbeTest, PicksSoftwareUnderLlvmpipeWithoutKeepingTheDriver)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    ASSERT_FALSE(mapped("swrast_dri"));

    SceneBackend backend;
    EXPECT_TRUE(backend.choose());

    QQuickWindow window;
    window.resize(320, 240);
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&drawn] { drawn = true; });
    window.show();
    ASSERT_TRUE(exam::testing::waitUntil([&drawn] { return drawn; }));
    EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    EXPECT_FALSE(mapped("swrast_dri"));
    EXPECT_FALSE(mapped("libLLVM"));
}
