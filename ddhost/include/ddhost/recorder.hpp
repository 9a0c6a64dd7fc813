// The recording host's call log: object numbering and the trace notation of every host call.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "ddc/collection.hpp"
#include "ddc/object.hpp"
#include "ddc/variant.hpp"

namespace ddhost {

/// Logs the calls that a component makes on host objects during one traced request, one line each.
///
/// Objects are numbered in order of first appearance. The recorder keeps every numbered object
/// alive while it records, so that a number never passes to a new object at a reused address.
/// Host-internal work runs under a Pause and leaves no line.
class Recorder {
 public:
  /// Forgets earlier numbers and lines and starts logging.
  void Start();
  /// Stops logging; the lines stay readable.
  void Stop();
  bool Active() const { return on_ && paused_ == 0; }
  const std::vector<std::string>& Lines() const { return lines_; }

  /// Suspends logging for the lifetime of the scope (host-internal work).
  class Pause {
   public:
    explicit Pause(Recorder& recorder) : recorder_(recorder) { ++recorder_.paused_; }
    ~Pause() { --recorder_.paused_; }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    Recorder& recorder_;
  };

  /// "Name#n" for an object, numbering it on first appearance; "null" for no object.
  std::string Name(const std::shared_ptr<const void>& identity, const void* address,
                   std::string_view class_name);
  void Emit(std::string line);

 private:
  bool on_ = false;
  int paused_ = 0;
  int next_ = 1;
  std::unordered_map<const void*, int> numbers_;
  std::vector<std::shared_ptr<const void>> keep_;
  std::vector<std::string> lines_;
};

/// A text as a JSON string.
std::string Quote(std::string_view text);
/// A double in its shortest round-trip form.
std::string FormatNumber(double value);

/// The address that identifies an object, whatever interface it is seen through.
inline const void* Identity(const ddc::Object* object) {
  return object == nullptr ? nullptr : dynamic_cast<const void*>(object);
}

/// A number that a trace shows as "****" when it is concealed. Traces are passed around freely, so
/// a secret such as the device's service access code must not reach one; the caller goes on
/// working with the number itself.
template <class Int>
struct Concealable {
  Int value;
  bool concealed = false;
};

namespace detail {

template <class T>
constexpr std::string_view TraceClassName() {
  if constexpr (requires { T::kClassName; }) {
    return T::kClassName;
  } else if constexpr (std::is_same_v<T, ddc::KeyedCollection>) {
    return "KeyedCollection";
  } else {
    return "Object";
  }
}

inline std::string Format(Recorder&, const std::string& v) {
  return Quote(v);
}
inline std::string Format(Recorder&, std::int16_t v) {
  return std::to_string(v);
}
inline std::string Format(Recorder&, std::int32_t v) {
  return std::to_string(v);
}
inline std::string Format(Recorder&, double v) {
  return FormatNumber(v);
}
std::string Format(Recorder&, float v);
inline std::string Format(Recorder&, const ddc::Variant& v) {
  return v.to_trace();
}
template <class Int>
std::string Format(Recorder& r, const Concealable<Int>& v) {
  return v.concealed ? std::string("****") : Format(r, v.value);
}

template <class T>
std::string Format(Recorder& r, const ddc::Ref<T>& ref) {
  return r.Name(std::shared_ptr<const void>(ref.shared()), Identity(ref.get()),
                TraceClassName<T>());
}

template <class T>
std::string Format(Recorder& r, const std::vector<ddc::Ref<T>>& refs) {
  std::string out = "[";
  for (std::size_t i = 0; i < refs.size(); ++i) {
    if (i > 0) out += ", ";
    out += Format(r, refs[i]);
  }
  return out + "]";
}

}  // namespace detail

/// One logged call. Arguments are held by reference and formatted when the call ends, so that
/// out-parameters print the value the host leaves in them. A call that ends by an exception is
/// logged with " !! failed" in place of a result.
template <class... Args>
class CallLog {
 public:
  CallLog(Recorder* recorder, std::shared_ptr<const void> self, const void* address,
          std::string_view class_name, std::string_view op, const Args&... args)
      : recorder_(recorder),
        self_(std::move(self)),
        address_(address),
        class_name_(class_name),
        op_(op),
        args_(args...),
        exceptions_(std::uncaught_exceptions()) {}
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  /// Records the call's result and hands it back.
  template <class R>
  const R& Return(const R& result) {
    if (recorder_ != nullptr) {
      result_ = [r = recorder_, result] { return detail::Format(*r, result); };
    }
    return result;
  }

  ~CallLog() {
    if (recorder_ == nullptr || !recorder_->Active()) return;
    try {
      std::string line = recorder_->Name(self_, address_, class_name_);
      line += '.';
      line += op_;
      line += '(';
      std::apply(
          [&](const auto&... arg) {
            bool first = true;
            ((line += (first ? "" : ", ") + detail::Format(*recorder_, arg), first = false), ...);
          },
          args_);
      line += ')';
      if (std::uncaught_exceptions() > exceptions_) {
        line += " !! failed";
      } else if (result_) {
        line += " = " + result_();
      }
      recorder_->Emit(std::move(line));
    } catch (...) {
      // A log line that cannot be made must not turn into a second exception.
    }
  }

 private:
  Recorder* recorder_;
  std::shared_ptr<const void> self_;
  const void* address_;
  std::string_view class_name_;
  std::string_view op_;
  std::tuple<const Args&...> args_;
  int exceptions_;
  std::function<std::string()> result_;
};

}  // namespace ddhost
