/*
 * Lets code call a member function by name with loosely typed arguments. BindOperation wraps an
 * object and a member function into an Operation; when that runs, CallChecked compares the
 * argument count, and CallWith converts each Value through FromValue to the parameter's type. A
 * wrong count or type throws BadArguments before the function is entered.
 */
#pragma once
// Arguments of operations called by name (delayed calls, animation events,
// the driver's `call`).

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

using Value = std::variant<std::int64_t, double, std::string>;
using Args = std::span<const Value>;

class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
template <class T>
T FromValue(const Value& v) {
  using U = std::remove_cvref_t<T>;
  // bool is an integral type too, so it has to be matched before the integer branch.
  if constexpr (std::is_same_v<U, bool>) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
    throw BadArguments("expected a boolean (0 or 1)");
  } else if constexpr (std::is_integral_v<U>) {
    // A double is refused here even when it is whole, such as 2.0.
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<U>(*i);
    throw BadArguments("expected an integer");
  } else if constexpr (std::is_floating_point_v<U>) {
    // Integers are welcome where a number is wanted: 3 arrives as 3.0.
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<U>(*i);
    if (auto* d = std::get_if<double>(&v)) return static_cast<U>(*d);
    throw BadArguments("expected a number");
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw BadArguments("expected a string");
  } else {
    // The condition depends on U, so it fails only when a function with such a parameter is bound.
    static_assert(sizeof(U) == 0, "unsupported argument type");
  }
}

template <class R, class Obj, class... P, std::size_t... I>
R CallWith(Obj* obj, R (Obj::*fn)(P...), [[maybe_unused]] Args args, std::index_sequence<I...>) {
  return (obj->*fn)(FromValue<P>(args[I])...);
}

// Calls a member function with the arguments converted, after checking
// their number.
template <class R, class Obj, class... P>
R CallChecked(Obj* obj, R (Obj::*fn)(P...), Args args) {
  if (args.size() != sizeof...(P))
    throw BadArguments("expected " + std::to_string(sizeof...(P)) + " argument(s), got " +
                       std::to_string(args.size()));
  return CallWith(obj, fn, args, std::index_sequence_for<P...>{});
}
}  // namespace detail

using Operation = std::function<void(Args)>;

// Adapts a member function to a named operation that checks its arguments.
template <class Obj, class... P>
Operation BindOperation(Obj* obj, void (Obj::*fn)(P...)) {
  // Holds a bare pointer: obj must outlive the operation.
  return [obj, fn](Args args) { detail::CallChecked(obj, fn, args); };
}

}  // namespace engine
