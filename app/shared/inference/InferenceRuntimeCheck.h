#pragma once

#include "core/providers/Provider.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace exam {

// What keeps on-device inference (voice detection, the face models) from
// running on this machine: the inference runtime's library missing from the
// program's folder, the Microsoft Visual C++ runtime that the library needs
// on Windows missing, or the library there but failing to load.
struct RuntimeProblem
{
    enum class Kind {
        None,
        // `library` is not in `folder`.
        LibraryMissing,
        // `library` needs the Visual C++ runtime, whose `missing` files
        // cannot be found.
        VisualCppMissing,
        // `library` is in `folder` but did not load: `detail` says why.
        LibraryBroken,
    };

    // Where the Visual C++ Redistributable (x64) is downloaded from.
    static inline const QString visualCppUrl = QStringLiteral("https://aka.ms/vs/17/release/vc_redist.x64.exe");

    Kind kind = Kind::None;
    QString library;
    QString folder;
    QStringList missing;
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }

    // What is missing and how to get it, for the user (translation tables);
    // empty when nothing is.
    QString text() const;
    // The same for the program's output, in English; names the file.
    QString logText() const;

    bool operator==(const RuntimeProblem &) const = default;
};

// The early, cheap check of the inference runtime: whether what it needs can
// be found, without loading it. The inference feature binds the real check;
// without it (a program with no inference) nothing is missing.
class InferenceRuntimeCheck : public QObject
{
    Q_OBJECT
public:
    using Probe = std::function<RuntimeProblem()>;

    using QObject::QObject;

    // The check as a call of its own: it loads nothing, holds nothing of
    // this object and may run on any thread. It looks at the file system,
    // so the launcher runs it on the thread pool.
    virtual Probe probe() const
    {
        return [] { return RuntimeProblem{}; };
    }
};

// Bound by the inference feature; kept for the run.
extern const BindableProvider<InferenceRuntimeCheck> inferenceRuntimeCheckProvider;

} // namespace exam
