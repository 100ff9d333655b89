#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace exam {

// The outcome of a repository operation: a failure (left) or a value (right).
// Failures are values; nothing is thrown across a layer.
template<typename L, typename R>
class Either
{
public:
    static Either left(L value) { return Either(std::in_place_index<0>, std::move(value)); }
    static Either right(R value) { return Either(std::in_place_index<1>, std::move(value)); }

    bool isLeft() const { return _value.index() == 0; }
    bool isRight() const { return _value.index() == 1; }

    const L &left() const { return std::get<0>(_value); }
    const R &right() const { return std::get<1>(_value); }
    R &right() { return std::get<1>(_value); }

    bool operator==(const Either &) const = default;

private:
    template<std::size_t I, typename V>
    Either(std::in_place_index_t<I> index, V &&value)
        : _value(index, std::forward<V>(value))
    {
    }

    std::variant<L, R> _value;
};

// The common case: a failure text or a value.
template<typename R>
using Result = Either<QString, R>;

template<typename R>
Result<R> failure(QString text)
{
    return Result<R>::left(std::move(text));
}

template<typename R>
Result<R> success(R value)
{
    return Result<R>::right(std::move(value));
}

// The value side of an operation that only reports completion.
struct Unit
{
    bool operator==(const Unit &) const = default;
};

} // namespace exam
