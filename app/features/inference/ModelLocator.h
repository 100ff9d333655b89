#pragma once

#include "core/either/Either.h"

#include <QString>

#include <functional>

namespace exam {

// Finds a model file by name in the models folder: its path, or why there is
// none ("FilePickerException: Model file not found"). Answers once.
using ModelLocator = std::function<void(const QString &name, std::function<void(const Result<QString> &)>)>;

} // namespace exam
