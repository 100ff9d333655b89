#include "shared/inference/InferenceRuntimeCheck.h"

#include "core/localization/Translator.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString listed(const QStringList &files)
{
    return files.join(u", "_s);
}

// File names, folders and addresses read left to right inside the Persian
// sentence: embedded left to right, a path's slashes and parentheses stay
// where they are. Embedding marks rather than isolates: the shipped fonts
// have the former, and a mark no font has sends the text engine through
// every font of the system looking for it.
QString leftToRight(const QString &text)
{
    return QChar(0x202A) + text + QChar(0x202C);
}

} // namespace

QString RuntimeProblem::text() const
{
    const QVariantMap arguments{{u"file"_s, leftToRight(library)},
                                {u"folder"_s, leftToRight(QDir::toNativeSeparators(folder))},
                                {u"files"_s, leftToRight(listed(missing))},
                                {u"detail"_s, leftToRight(detail)},
                                {u"url"_s, leftToRight(visualCppUrl)}};
    const Translator &translator = Translator::instance();
    switch (kind) {
    case Kind::None:
        break;
    case Kind::LibraryMissing:
        return translator.t(u"inferenceRuntime.library_missing"_s, arguments);
    case Kind::VisualCppMissing:
        return translator.t(u"inferenceRuntime.visual_cpp_missing"_s, arguments);
    case Kind::LibraryBroken:
        return translator.t(u"inferenceRuntime.library_broken"_s, arguments);
    }
    return {};
}

QString RuntimeProblem::logText() const
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (kind) {
    case Kind::None:
        break;
    case Kind::LibraryMissing:
        return u"The inference runtime is missing: %1 is not in %2; voice detection and the face models "
               "cannot run"_s.arg(library, where);
    case Kind::VisualCppMissing:
        return u"The inference runtime cannot load: %1 needs the Microsoft Visual C++ Redistributable (x64), "
               "and %2 cannot be found; install it from %3"_s.arg(library, listed(missing), visualCppUrl);
    case Kind::LibraryBroken:
        return u"The inference runtime cannot load: %1 in %2: %3"_s.arg(library, where, detail);
    }
    return {};
}

const BindableProvider<InferenceRuntimeCheck> inferenceRuntimeCheckProvider{
    "inferenceRuntimeCheckProvider", Lifetime::KeepAlive, [](ProviderRef &) { return new InferenceRuntimeCheck; }};

} // namespace exam
