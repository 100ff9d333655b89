#pragma once

#include "shared/inference/InferenceRuntimeCheck.h"

namespace exam::testing {

// The inference runtime check's stand-in: finds what it is given, at once.
// Tests put it in place of the real one with
// `container.overrideWith(inferenceRuntimeCheckProvider, new FixedRuntimeCheck(problem))`.
class FixedRuntimeCheck : public InferenceRuntimeCheck
{
public:
    explicit FixedRuntimeCheck(RuntimeProblem problem = {})
        : _problem(std::move(problem))
    {
    }

    Probe probe() const override
    {
        return [problem = _problem] { return problem; };
    }

private:
    RuntimeProblem _problem;
};

} // namespace exam::testing
