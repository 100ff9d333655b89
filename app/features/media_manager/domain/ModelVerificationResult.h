#pragma once

namespace exam {

// Whether a model file is in the models folder, and whether its digest is
// the expected one. A missing file is never valid.
struct ModelVerificationResult
{
    bool exists = false;
    bool isValid = false;
    bool operator==(const ModelVerificationResult &) const = default;
};

} // namespace exam
