// A value or the text of the failure that prevented it.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace mirthwick {

template <class T>
class Outcome {
 public:
  Outcome() = default;  // an empty failure; needed by the async runtime's result slots
  static Outcome success(T value) {
    Outcome o;
    o.value_ = std::move(value);
    return o;
  }
  static Outcome failure(std::string error) {
    Outcome o;
    o.error_ = std::move(error);
    return o;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  const std::string& error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace mirthwick
