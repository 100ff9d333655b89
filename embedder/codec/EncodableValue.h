#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace exam::embedder {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Maps keep their entries in the order they were written, so a value
// survives a round trip unchanged (keys are not sorted or deduplicated).
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

// A value that the standard method codec can carry: null, a boolean, a 64-bit
// integer, a double, a UTF-8 string, a list or an ordered map.
class EncodableValue
{
public:
    using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(bool v)
        : _value(v)
    {
    }
    EncodableValue(int v)
        : _value(std::int64_t{v})
    {
    }
    EncodableValue(std::int64_t v)
        : _value(v)
    {
    }
    EncodableValue(double v)
        : _value(v)
    {
    }
    EncodableValue(const char *v)
        : _value(std::string(v))
    {
    }
    EncodableValue(std::string v)
        : _value(std::move(v))
    {
    }
    EncodableValue(EncodableList v)
        : _value(std::move(v))
    {
    }
    EncodableValue(EncodableMap v)
        : _value(std::move(v))
    {
    }

    const Variant &variant() const { return _value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }

    template<typename T>
    bool holds() const
    {
        return std::holds_alternative<T>(_value);
    }
    template<typename T>
    const T &get() const
    {
        return std::get<T>(_value);
    }

    friend bool operator==(const EncodableValue &a, const EncodableValue &b) { return a._value == b._value; }

private:
    Variant _value;
};

} // namespace exam::embedder
