#pragma once
// Calling a method of the central object by name, and listing derived classes.

#include <string_view>
#include <vector>

#include "core/call_registry.h"
#include "core/derived_types.h"

namespace Tovu::Util {

// Calls the registered method named exactly `method` on mb (in practice Main).
// No such method: nothing is called, nothing is logged, and the result is none.
template <class T>
CallResult call_func(T& mb, std::string_view method, const Value* data = nullptr) {
  return mb.call_registry().call(mb, method, data);
}

template <class T>
CallResult call_func(T& mb, std::string_view method, const Value& data) {
  return call_func(mb, method, &data);
}

// Every class derived from T that was registered, in registration order; never T.
template <class T>
const std::vector<DerivedType<T>>& FindAllDerivedTypes() {
  return DerivedTypeRegistry<T>::all();
}

}  // namespace Tovu::Util
