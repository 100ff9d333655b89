#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exam {

// One named input or output of a model: a dense tensor of 32-bit floats or
// of 64-bit integers, in row-major order.
struct InferenceTensor
{
    enum class Type { Float32, Int64 };

    std::string name;
    Type type = Type::Float32;
    std::vector<std::int64_t> shape;
    std::vector<float> floats;
    std::vector<std::int64_t> ints;

    static InferenceTensor ofFloats(std::string name, std::vector<std::int64_t> shape, std::vector<float> values)
    {
        return {std::move(name), Type::Float32, std::move(shape), std::move(values), {}};
    }
    static InferenceTensor ofInts(std::string name, std::vector<std::int64_t> shape, std::vector<std::int64_t> values)
    {
        return {std::move(name), Type::Int64, std::move(shape), {}, std::move(values)};
    }
};

} // namespace exam
