#pragma once

#include <functional>
#include <utility>

namespace drovane {

// A two-way connection to a value that lives elsewhere (a stored preference,
// a view state cell, a field of an observed object): what a toggle or a
// picker reads when it is rendered and writes when the user changes it.
// Main thread only.
template <typename T>
struct Binding {
  std::function<T()> get;
  std::function<void(const T&)> set;

  // A binding to a value that nothing else holds; for previews and tests.
  static Binding constant(T value) {
    return Binding{[value] { return value; }, [](const T&) {}};
  }
};

// A binding whose reads and writes go through conversions, e.g. an integer
// preference shown by a picker of string values.
template <typename To, typename From, typename ToFunction, typename FromFunction>
Binding<To> convertedBinding(Binding<From> binding, ToFunction to, FromFunction from) {
  return Binding<To>{[get = binding.get, to] { return to(get()); },
                     [set = binding.set, from](const To& value) { set(from(value)); }};
}

}  // namespace drovane
