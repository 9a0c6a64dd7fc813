// "This call throws this error with this text" as one matcher, for every test program:
//
//   EXPECT_THAT([&] { ParseAssignments({"x"}); }, ThrowsExactly<InputError>("--set \"x\": ..."));
//
// A call that throws nothing, throws another type or says anything else fails with the text it
// did say. Where only a part of the text is fixed (a port, a path, a system's reason), use
// ::testing::ThrowsMessage<E>(::testing::HasSubstr(...)) instead.
#pragma once

#include <gmock/gmock.h>

#include <exception>
#include <string>
#include <utility>

namespace test_support {

/// The text of an exception, exactly.
inline auto WhatIs(std::string text) {
  return ::testing::Property("what()", &std::exception::what, ::testing::StrEq(std::move(text)));
}

/// Matches a callable that throws an E whose text is exactly `text`.
template <class E>
auto ThrowsExactly(std::string text) {
  return ::testing::Throws<E>(WhatIs(std::move(text)));
}

}  // namespace test_support
