// Variant conversions.
#include "ddc/variant.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "ddc/errors.hpp"

namespace ddc {

namespace {

std::string shortest(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return std::to_string(v);
  return std::string(buf, end);
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

double Variant::to_number() const {
  switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::I16: return as_i16();
    case Kind::I32: return as_i32();
    case Kind::F64: return as_f64();
    case Kind::Text: {
      const std::string& s = as_text();
      double v = 0;
      const char* first = s.data();
      const char* last = s.data() + s.size();
      while (first < last && *first == ' ') ++first;
      while (last > first && last[-1] == ' ') --last;
      auto [end, ec] = std::from_chars(first, last, v);
      // from_chars rejects a leading '+', and trailing characters leave `end` short of `last`, so
      // "12abc" fails. Empty or all-space text fails too.
      if (first == last || ec != std::errc() || end != last) {
        throw HostError("type mismatch: the text \"" + s + "\" is not a number");
      }
      return v;
    }
  }
  return 0.0;
}

std::string Variant::to_string() const {
  switch (kind()) {
    case Kind::Empty: return "";
    case Kind::I16: return std::to_string(as_i16());
    case Kind::I32: return std::to_string(as_i32());
    case Kind::F64: return shortest(as_f64());
    case Kind::Text: return as_text();
  }
  return "";
}

// The kind is shown with the value, so i16(1), i32(1), f64(1) and str("1") can be told apart in a
// trace.
std::string Variant::to_trace() const {
  switch (kind()) {
    case Kind::Empty: return "empty";
    case Kind::I16: return "i16(" + std::to_string(as_i16()) + ")";
    case Kind::I32: return "i32(" + std::to_string(as_i32()) + ")";
    case Kind::F64: return "f64(" + shortest(as_f64()) + ")";
    case Kind::Text: return "str(" + quoted(as_text()) + ")";
  }
  return "empty";
}

}  // namespace ddc
