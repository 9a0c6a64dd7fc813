// Conditions on the current values of other variables, and the reader that evaluates them.
//
// A condition is written in the definitions as it reads: `L == 3`, `(HW2 == 68 || HW3 == 68)`,
// `Then(A, B)`. Evaluation follows the description's rules, not C++'s: every comparison reads its
// variable afresh through the kernel, both sides of && and || are always evaluated, left to right,
// and only a staged condition Then(A, B) skips B (and its reads) when A is false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/all.hpp"

namespace cv80 {

using ddc::Ref;

/// Reads variables' current values through the kernel, each read a fresh lookup.
class Reader {
 public:
  explicit Reader(const Ref<ddc::Kernel>& kernel) : kernel_(kernel) {}

  /// The variable's item: a new ItemRef (name, 0) looked up through the kernel.
  Ref<ddc::VariableItem> Lookup(std::string_view name) const;
  /// The variable's current value.
  ddc::Variant Value(std::string_view name) const { return Lookup(name)->Value(); }
  double Number(std::string_view name) const { return Value(name).to_number(); }
  const Ref<ddc::Kernel>& Kernel() const { return kernel_; }

  template <class Condition>
  bool operator()(const Condition& condition) const {
    return Evaluate(condition, *this);
  }

 private:
  const Ref<ddc::Kernel>& kernel_;
};

/// A variable named in a condition.
struct Var {
  std::string_view name;
};

enum class CompareOp : std::uint8_t { Eq, Ne, Gt, Ge, Lt, Le };

struct Compare {
  std::string_view name;
  CompareOp op;
  double value;
};

template <class A, class B>
struct AndCondition {
  A a;
  B b;
};

template <class A, class B>
struct OrCondition {
  A a;
  B b;
};

/// A staged condition: B is evaluated (and its variables read) only when A holds.
template <class A, class B>
struct ThenCondition {
  A a;
  B b;
};

template <class T>
struct IsCondition : std::false_type {};
template <>
struct IsCondition<Compare> : std::true_type {};
template <class A, class B>
struct IsCondition<AndCondition<A, B>> : std::true_type {};
template <class A, class B>
struct IsCondition<OrCondition<A, B>> : std::true_type {};
template <class A, class B>
struct IsCondition<ThenCondition<A, B>> : std::true_type {};

template <class T>
concept Condition = IsCondition<T>::value;

constexpr Compare operator==(Var v, double x) { return {v.name, CompareOp::Eq, x}; }
constexpr Compare operator!=(Var v, double x) { return {v.name, CompareOp::Ne, x}; }
constexpr Compare operator>(Var v, double x) { return {v.name, CompareOp::Gt, x}; }
constexpr Compare operator>=(Var v, double x) { return {v.name, CompareOp::Ge, x}; }
constexpr Compare operator<(Var v, double x) { return {v.name, CompareOp::Lt, x}; }
constexpr Compare operator<=(Var v, double x) { return {v.name, CompareOp::Le, x}; }

template <Condition A, Condition B>
constexpr AndCondition<A, B> operator&&(A a, B b) {
  return {a, b};
}
template <Condition A, Condition B>
constexpr OrCondition<A, B> operator||(A a, B b) {
  return {a, b};
}
template <Condition A, Condition B>
constexpr ThenCondition<A, B> Then(A a, B b) {
  return {a, b};
}
template <Condition A, Condition B, Condition... Rest>
constexpr auto Then(A a, B b, Rest... rest) {
  return Then(a, Then(b, rest...));
}

inline bool Evaluate(const Compare& c, const Reader& r) {
  const double v = r.Number(c.name);
  switch (c.op) {
    case CompareOp::Eq: return v == c.value;
    case CompareOp::Ne: return v != c.value;
    case CompareOp::Gt: return v > c.value;
    case CompareOp::Ge: return v >= c.value;
    case CompareOp::Lt: return v < c.value;
    case CompareOp::Le: return v <= c.value;
  }
  return false;
}

template <class A, class B>
bool Evaluate(const AndCondition<A, B>& c, const Reader& r) {
  const bool a = Evaluate(c.a, r);
  const bool b = Evaluate(c.b, r);
  return a && b;
}

template <class A, class B>
bool Evaluate(const OrCondition<A, B>& c, const Reader& r) {
  const bool a = Evaluate(c.a, r);
  const bool b = Evaluate(c.b, r);
  return a || b;
}

template <class A, class B>
bool Evaluate(const ThenCondition<A, B>& c, const Reader& r) {
  if (!Evaluate(c.a, r)) return false;
  return Evaluate(c.b, r);
}

/// A condition as the definitions store it: a capture-less function evaluating one condition.
using Rule = bool (*)(const Reader&);

}  // namespace cv80
