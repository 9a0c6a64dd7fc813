// The definitions of methods, as data: attributes, and the body that runs the method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ddc/host/all.hpp"

namespace cv80 {

/// A method body: runs one method through the context it obtains from the component model.
using MethodBody = void (*)(const ddc::Ref<ddc::Kernel>&, const ddc::Ref<ddc::ComponentModel>&,
                            const std::string& name, ddc::Ref<ddc::MethodItem>& obj,
                            ddc::HBool& in_abort);

inline void NoSteps(const ddc::Ref<ddc::Kernel>&, const ddc::Ref<ddc::ComponentModel>&,
                    const std::string&, ddc::Ref<ddc::MethodItem>&, ddc::HBool&) {}

struct MethodDef {
  std::string_view name;
  std::optional<std::string_view> label{};
  std::optional<std::string_view> help{};
  /// The one class flag the method has; without it the class flags are not touched.
  std::optional<std::int32_t> class_flag{};
  MethodBody body = &NoSteps;
};

/// The number of class flags a method has.
inline constexpr std::int32_t kMethodClassFlags = 11;

}  // namespace cv80
