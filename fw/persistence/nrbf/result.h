// The outcome of a codec operation: a value, or a message saying what went wrong.
#pragma once

#include <string>
#include <utility>

namespace fw::nrbf {

template <class T>
struct Result {
    T value{};
    std::string error;  // empty on success

    bool Ok() const { return error.empty(); }

    static Result Success(T v) { return Result{std::move(v), {}}; }
    static Result Failure(std::string message) { return Result{T{}, std::move(message)}; }
};

}  // namespace fw::nrbf
