#pragma once

#include "core/either/Either.h"

#include <QString>

#include <functional>

namespace exam {

// A failure the camera layer reports, with the code that says which kind.
struct CameraError
{
    QString code;
    QString description;

    bool operator==(const CameraError &) const = default;
};

template<typename T>
using CameraResult = Either<CameraError, T>;
using CameraDone = std::function<void(const CameraResult<Unit> &)>;

} // namespace exam
