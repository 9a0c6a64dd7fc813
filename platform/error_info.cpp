// Per-thread error information handed from a module's entry point to its host.
#include "ddc/module.hpp"

#include <utility>

namespace ddc {

namespace {
thread_local std::string last_error_info;
}

void SetErrorInfo(std::string text) { last_error_info = std::move(text); }

std::string TakeErrorInfo() { return std::exchange(last_error_info, std::string()); }

}  // namespace ddc
