#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace exam {

// Asks a short-lived child process (exam_graphics_probe, beside the program)
// which OpenGL renderer a window on the display would get. Loading a
// driver to ask it cannot be undone in the asking process: Mesa's llvmpipe
// would keep libLLVM and swrast_dri mapped (some 50 MB resident) for the
// whole run even where the client then draws in software. The child takes
// them with it when it exits.
class GraphicsProbe
{
public:
    // The probe program in the program's folder.
    GraphicsProbe();
    // Another program that answers the same way (tests).
    GraphicsProbe(QString program, QStringList arguments);

    // Starts the child on the given Qt platform ("xcb", "wayland"), so that
    // it judges the display the client's windows will use.
    void start(const QString &platform);
    // The renderer's name the child reported (GL_RENDERER). Nothing when it
    // was not started, could not start, did not finish within `timeoutMs`
    // (it is then killed), crashed, failed, or printed no answer.
    std::optional<QString> renderer(int timeoutMs);

    // The renderer named in the child's standard output: the text after
    // "renderer: " on a line of its own. A driver may write lines of its
    // own there too.
    static std::optional<QString> rendererFromOutput(const QByteArray &output);

    // Long enough for a first start of a real driver, short enough that a
    // child hanging in one does not keep the client from starting.
    static constexpr int defaultTimeoutMs = 10000;

private:
    QString _program;
    QStringList _arguments;
    QProcess _process;
};

} // namespace exam
