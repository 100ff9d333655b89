/*
 * Puts the inference runtime on ONNX Runtime's C++ API. create() loads the library through
 * OnnxRuntimeLibrary and wraps one new OrtEnvironment in an OnnxRuntime. That runtime's
 * createSession builds OnnxSession objects from model bytes. Each session keeps its own shared
 * pointer to the environment, so releasing the runtime leaves existing sessions able to run. Ort
 * exceptions are caught at every entry point and returned as failures carrying the exception's
 * text.
 */
#include "features/inference/engine/OnnxRuntimeEngine.h"

#include "features/inference/engine/OnnxRuntimeLibrary.h"

#include <mutex>
#include <onnxruntime_cxx_api.h>
#include <optional>

// The C++ API runs on the library OnnxRuntimeLibrary loads (see there).
#ifndef ORT_API_MANUAL_INIT
#error "Build against onnxruntime::headers: the runtime is loaded at run time, not linked"
#endif

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Ort::Exception derives from std::exception, so its message comes through what().
QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Shared by the runtime and its sessions, so that the environment outlives
// every session built from it, whatever order they are released in.
// Telemetry events are off too, where the runtime's API switches them (the
// Windows build's ETW events); on Linux the runtime started no uploader in
// the first place (OnnxRuntimeLibrary).
struct OrtEnvironment
{
    // The env member is built before this body runs, so the call always has an environment to act
    // on.
    OrtEnvironment() { env.DisableTelemetryEvents(); }
    Ort::Env env{ORT_LOGGING_LEVEL_WARNING, "exam"};
};

class OnnxSession final : public InferenceSession
{
public:
    OnnxSession(std::shared_ptr<OrtEnvironment> environment, Ort::Session session)
        : _environment(std::move(environment))
        , _session(std::move(session))
    {
    }

    // Inputs wrap the caller's buffers without copying, so they are only read during Run. Outputs
    // are copied into owned vectors before the Ort values go away.
    Result<std::vector<InferenceTensor>> run(const std::vector<InferenceTensor> &inputs,
                                             const std::vector<std::string> &outputNames) override
    {
        using Outputs = std::vector<InferenceTensor>;
        // A released session reports a failure instead of using the empty optional.
        if (!_session)
            return failure<Outputs>(u"The model session was released"_s);
        try {
            std::vector<Ort::Value> values;
            // These pointers refer to the inputs' own strings and stay valid for this call only.
            std::vector<const char *> inputNames;
            values.reserve(inputs.size());
            inputNames.reserve(inputs.size());
            for (const InferenceTensor &input : inputs) {
                inputNames.push_back(input.name.c_str());
                // The runtime only reads inputs; the casts satisfy its
                // non-const signature.
                if (input.type == InferenceTensor::Type::Float32) {
                    // The tensor borrows the vector's storage. The count is in elements and the
                    // shape gives the dimensions, e.g. 16000 floats with shape {1, 16000}.
                    values.push_back(Ort::Value::CreateTensor<float>(_memory, const_cast<float *>(input.floats.data()),
                                                                     input.floats.size(), input.shape.data(),
                                                                     input.shape.size()));
                } else {
                    values.push_back(Ort::Value::CreateTensor<std::int64_t>(
                        _memory, const_cast<std::int64_t *>(input.ints.data()), input.ints.size(), input.shape.data(),
                        input.shape.size()));
                }
            }
            std::vector<const char *> names;
            names.reserve(outputNames.size());
            for (const std::string &name : outputNames)
                names.push_back(name.c_str());
            // Run returns one value per requested name, in the same order, so results[i] belongs
            // to outputNames[i].
            std::vector<Ort::Value> results = _session->Run(Ort::RunOptions{nullptr}, inputNames.data(), values.data(),
                                                            values.size(), names.data(), names.size());
            Outputs outputs;
            outputs.reserve(results.size());
            for (std::size_t i = 0; i < results.size(); ++i) {
                const Ort::TensorTypeAndShapeInfo info = results[i].GetTensorTypeAndShapeInfo();
                // The count is the product of the shape's dimensions, e.g. 2 for shape {1, 2}. It
                // sizes the copy below.
                const std::size_t count = info.GetElementCount();
                if (info.GetElementType() == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
                    const auto *data = results[i].GetTensorData<float>();
                    outputs.push_back(
                        InferenceTensor::ofFloats(outputNames[i], info.GetShape(), std::vector(data, data + count)));
                } else if (info.GetElementType() == ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64) {
                    const auto *data = results[i].GetTensorData<std::int64_t>();
                    outputs.push_back(
                        InferenceTensor::ofInts(outputNames[i], info.GetShape(), std::vector(data, data + count)));
                } else {
                    // Any other element type fails the whole run, and outputs already converted
                    // are dropped.
                    return failure<Outputs>(
                        u"The output %1 is neither float nor int64"_s.arg(QString::fromStdString(outputNames[i])));
                }
            }
            return success(std::move(outputs));
        } catch (const Ort::Exception &error) {
            return failure<Outputs>(errorText(error));
        }
    }

    // The session goes before the environment reference, so if this was the environment's last
    // holder, it outlives the session that used it.
    void release() override
    {
        _session.reset();
        _environment.reset();
    }

    bool isReleased() const override { return !_session; }

private:
    std::shared_ptr<OrtEnvironment> _environment;
    std::optional<Ort::Session> _session;
    // Describes plain CPU memory for every input tensor this session wraps.
    Ort::MemoryInfo _memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
};

class OnnxRuntime final : public InferenceRuntime
{
public:
    explicit OnnxRuntime(std::shared_ptr<OrtEnvironment> environment)
        : _environment(std::move(environment))
    {
    }

    Result<std::shared_ptr<InferenceSession>> createSession(QByteArrayView model,
                                                            const SessionSettings &settings) override
    {
        using Made = std::shared_ptr<InferenceSession>;
        // The environment is copied under the lock, so a release() on another thread cannot
        // destroy it while the session is being built.
        std::shared_ptr<OrtEnvironment> environment = this->environment();
        if (!environment)
            return failure<Made>(u"The inference runtime was released"_s);
        try {
            Ort::SessionOptions options;
            options.SetIntraOpNumThreads(settings.intraOpThreads);
            // Settings choose only the threads within an operator. Nodes run one after another on
            // a single inter-op thread.
            options.SetInterOpNumThreads(1);
            options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
            // allOptimisations selects every graph optimisation; otherwise only the basic level is
            // applied.
            options.SetGraphOptimizationLevel(settings.allOptimisations ? GraphOptimizationLevel::ORT_ENABLE_ALL
                                                                        : GraphOptimizationLevel::ORT_ENABLE_BASIC);
            Ort::Session session(environment->env, model.data(), std::size_t(model.size()), options);
            // The new session holds its own reference to the environment.
            return success<Made>(std::make_shared<OnnxSession>(environment, std::move(session)));
        } catch (const Ort::Exception &error) {
            return failure<Made>(errorText(error));
        }
    }

    void release() override
    {
        const std::lock_guard lock(_mutex);
        // Only this runtime's reference is dropped. Later createSession calls fail, while sessions
        // keep theirs. A second reset finds nothing to drop.
        _environment.reset();
    }

private:
    std::shared_ptr<OrtEnvironment> environment() const
    {
        const std::lock_guard lock(_mutex);
        return _environment;
    }

    // Sessions may be built on another thread while the owner releases.
    mutable std::mutex _mutex;
    std::shared_ptr<OrtEnvironment> _environment;
};

} // namespace

RuntimeFactory OnnxRuntimeEngine::factory()
{
    // Each call of the returned function makes a new runtime and environment.
    // OnnxRuntimeLibrary::load loads the library only once per process.
    return [] { return create(); };
}

RuntimeFactory OnnxRuntimeEngine::factory(const QString &libraryPath)
{
    // The path is captured by value, so the factory does not depend on the caller's string.
    return [libraryPath] { return create(libraryPath); };
}

Result<std::shared_ptr<InferenceRuntime>> OnnxRuntimeEngine::create()
{
    return create(OnnxRuntimeLibrary::defaultPath());
}

Result<std::shared_ptr<InferenceRuntime>> OnnxRuntimeEngine::create(const QString &libraryPath)
{
    using Made = std::shared_ptr<InferenceRuntime>;
    // A RuntimeProblem tests true when something is wrong. Its text becomes the failure, and no
    // environment is made.
    if (const RuntimeProblem problem = OnnxRuntimeLibrary::load(libraryPath))
        return failure<Made>(problem.text());
    try {
        // Building the environment can throw even with the library loaded; the throw is caught
        // like a session error.
        return success<Made>(std::make_shared<OnnxRuntime>(std::make_shared<OrtEnvironment>()));
    } catch (const Ort::Exception &error) {
        return failure<Made>(errorText(error));
    }
}

} // namespace exam
