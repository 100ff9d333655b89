/*
 * Runs the probe program as a child with the chosen platform in its environment, waits for it, and
 * reads the renderer name from its standard output. The child's error output goes to the client's
 * own.
 */
#include "GraphicsProbe.h"

#include "core/helpers/ProgramFolder.h"

#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace exam {

GraphicsProbe::GraphicsProbe()
    : GraphicsProbe(ProgramFolder::filePath(u"exam_graphics_probe"_s), {})
{
}

GraphicsProbe::GraphicsProbe(QString program, QStringList arguments)
    : _program(std::move(program))
    , _arguments(std::move(arguments))
{
    // A driver's warnings reach the client's log as if it had loaded it.
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

void GraphicsProbe::start(const QString &platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    _process.setProcessEnvironment(environment);
    _process.start(_program, _arguments, QIODevice::ReadOnly);
}

std::optional<QString> GraphicsProbe::renderer(int timeoutMs)
{
    // A timeout leaves the child running, so it is killed and reaped. A child that never started
    // is already NotRunning and falls through, where its empty output yields nothing.
    if (!_process.waitForFinished(timeoutMs) && _process.state() != QProcess::NotRunning) {
        _process.kill();
        _process.waitForFinished(timeoutMs);
        return std::nullopt;
    }
    if (_process.exitStatus() != QProcess::NormalExit || _process.exitCode() != 0)
        return std::nullopt;
    return rendererFromOutput(_process.readAllStandardOutput());
}

std::optional<QString> GraphicsProbe::rendererFromOutput(const QByteArray &output)
{
    static constexpr QByteArrayView prefix = "renderer: ";
    for (const QByteArray &line : output.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // The size check skips a bare "renderer: " line. For example, "  renderer: llvmpipe\r"
        // trims to a match and yields "llvmpipe".
        if (trimmed.startsWith(prefix) && trimmed.size() > prefix.size())
            return QString::fromUtf8(trimmed.mid(prefix.size()));
    }
    return std::nullopt;
}

} // namespace exam
