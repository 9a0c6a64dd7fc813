// Values given by the user: --set parsing, configuration files, defaults by type.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ddc/errors.hpp"
#include "ddc/host/variable.hpp"
#include "ddhost/values.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

using ddc::Variant;

// ParseValue judges the whole text. A decimal integer within -32768..32767 becomes i16, one within
// the int32 range becomes i32, any other decimal number, including fractions and exponents,
// becomes f64, and anything else stays text. For example "32768" is one past the i16 maximum and
// gives i32, "2147483648" is one past the int32 maximum and gives f64, and twenty nines give
// f64(1e20). A leading "+" is accepted, but blanks, hex, "inf", "nan" and a lone or doubled sign
// keep the text.
TEST(ParseValue, IntegerElseFloatElseText) {
  struct Case {
    const char* text;
    Variant expected;
  };
  const Case cases[] = {
      {"3", Variant::i16(3)},
      {"-32768", Variant::i16(-32768)},
      {"32767", Variant::i16(32767)},
      {"32768", Variant::i32(32768)},
      {"-32769", Variant::i32(-32769)},
      {"2147483647", Variant::i32(2147483647)},
      {"2147483648", Variant::f64(2147483648.0)},
      {"99999999999999999999", Variant::f64(1e20)},
      {"+7", Variant::i16(7)},
      {"1.5", Variant::f64(1.5)},
      {"-0.25", Variant::f64(-0.25)},
      {"1e3", Variant::f64(1000)},
      {"", Variant::text("")},
      {"abc", Variant::text("abc")},
      {"0x10", Variant::text("0x10")},
      {"inf", Variant::text("inf")},
      {"nan", Variant::text("nan")},
      {" 5", Variant::text(" 5")},
      {"5 ", Variant::text("5 ")},
      {"+", Variant::text("+")},
      {"+-1", Variant::text("+-1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // SCOPED_TRACE puts the input into any failure message, since every case runs the same body.
    EXPECT_EQ(ParseValue(c.text), c.expected);
  }
}

// Only the first '=' splits, so "B=x=y" gives name B and text "x=y". "C=" is accepted as empty
// text, and its origin is recorded as "--set".
TEST(ParseAssignments, SplitsAtTheFirstEquals) {
  std::vector<NamedValue> values = ParseAssignments({"A=1", "B=x=y", "C="});
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, "A");
  EXPECT_EQ(values[0].value, Variant::i16(1));
  EXPECT_EQ(values[1].name, "B");
  EXPECT_EQ(values[1].value, Variant::text("x=y"));
  EXPECT_EQ(values[2].value, Variant::text(""));
  EXPECT_EQ(values[2].origin, "--set");
}

// A missing '=' ("X") and an empty name ("=1") both raise InputError, which quotes the argument
// and gives an example of the expected form.
TEST(ParseAssignments, RejectsArgumentsWithoutName) {
  for (const char* bad : {"X", "=1"}) {
    EXPECT_THAT([&] { ParseAssignments({bad}); },
                ThrowsExactly<InputError>("--set \"" + std::string(bad) +
                                          "\": expected NAME=VALUE, for example --set tag=LINE-1"));
  }
}

// Each test gets one JSON file in the temporary directory, named with the process id so that
// concurrent test processes do not share it.
class ConfigFile : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned.
    std::ofstream(path_) << text;
    return path_;
  }
  // remove returns false rather than throwing when no file exists, so tests that never wrote one
  // tear down too.
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                ("ddhost_config_" + std::to_string(::getpid()) + ".json");
};

// Plain numbers follow the same i16/i32/f64 split as ParseValue, so 70000 gives i32, and strings
// become text. An object entry contributes only its "value", and the "device" key outside "values"
// yields no entry.
TEST_F(ConfigFile, ReadsRawValuesAndValueObjects) {
  auto file = Write(R"({"device": "x", "values": {
      "A": 3, "B": 70000, "C": 1.5, "D": "text", "E": {"value": -2, "unit": "kg"}}})");
  std::vector<NamedValue> values = LoadConfig(file);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0].value, Variant::i16(3));
  EXPECT_EQ(values[1].value, Variant::i32(70000));
  EXPECT_EQ(values[2].value, Variant::f64(1.5));
  EXPECT_EQ(values[3].value, Variant::text("text"));
  EXPECT_EQ(values[4].name, "E");
  EXPECT_EQ(values[4].value, Variant::i16(-2));
  EXPECT_EQ(values[4].origin, "configuration " + file.string());
}

// Each case removes the file first, so the nullptr case reads a missing file. An array under
// "values" counts as no object, booleans and nulls are refused by JSON type, and an object entry
// needs "value".
TEST_F(ConfigFile, ErrorsNameTheFileAndTheProblem) {
  const std::string name = path_.string();
  struct Case {
    const char* content;  // nullptr: no file
    std::string message;
  };
  const Case cases[] = {
      {nullptr, "configuration " + name +
                    ": cannot be read; give the path of a readable configuration file"},
      {R"({"other": 1})", "configuration " + name +
                              ": has no \"values\" object; expected {\"values\": {NAME: value, "
                              "...}}"},
      {R"({"values": [1]})", "configuration " + name +
                                 ": has no \"values\" object; expected {\"values\": {NAME: "
                                 "value, ...}}"},
      {R"({"values": {"A": true}})",
       "configuration " + name +
           ": the value of \"A\" is boolean; give a number or a text, or an object with \"value\""},
      {R"({"values": {"A": null}})",
       "configuration " + name +
           ": the value of \"A\" is null; give a number or a text, or an object with \"value\""},
      {R"({"values": {"A": {"unit": "kg"}}})",
       "configuration " + name + ": the entry of \"A\" has no \"value\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(path_);
    if (c.content != nullptr) Write(c.content);
    EXPECT_THAT([&] { LoadConfig(path_); }, ThrowsExactly<InputError>(c.message));
  }
  // Truncated JSON: only the prefix of the message is fixed.
  Write("{\"values\": ");
  // The parser's own reason follows in parentheses.
  EXPECT_THAT([&] { LoadConfig(path_); },
              ::testing::ThrowsMessage<InputError>(
                  ::testing::StartsWith("configuration " + name + ": not valid JSON (")));
}

// Exit status 2 promises that the user can mend the command; a failure of a host operation
// (a null object above all) is a fault of the component or of ddhost and must not claim that.
TEST(IsUsersMistake, OnlyInputAndChosenFilesAreTheUsers) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    bool users;
  };
  // The four error kinds raised by input, module, registry and resource problems count as the
  // user's; HostError, NullObject and any other exception do not.
  const Case cases[] = {
      {"input", [] { throw InputError("x"); }, true},
      {"module", [] { throw ddc::ModuleError("x"); }, true},
      {"registry", [] { throw ddc::RegistryError("x"); }, true},
      {"resources", [] { throw ddc::ResourceError("x"); }, true},
      {"host operation", [] { throw ddc::HostError("x"); }, false},
      {"null object", [] { throw ddc::NullObject("x"); }, false},
      {"anything else", [] { throw std::runtime_error("x"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.fail();
    } catch (const std::exception& e) {
      EXPECT_EQ(IsUsersMistake(e), c.users);
    }
  }
}

// Without a type code the default is i16(0). Float gives f64(0), and both text types give empty
// text. Integral types choose by size: a 3-byte unsigned or date field can exceed 32767 and gets
// i32(0), while 1-byte fields get i16(0).
TEST(DefaultValue, FollowsTheTypeCode) {
  struct Case {
    std::optional<std::int32_t> code;
    std::optional<std::int16_t> size;
    Variant expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, Variant::i16(0)},
      {ddc::kFloatType, std::nullopt, Variant::f64(0)},
      {ddc::kAsciiType, 16, Variant::text("")},
      {ddc::kPackedAsciiType, 8, Variant::text("")},
      {ddc::kUnsignedType, 3, Variant::i32(0)},
      {ddc::kUnsignedType, 1, Variant::i16(0)},
      {ddc::kDateType, 3, Variant::i32(0)},
      {ddc::kEnumeratedType, 1, Variant::i16(0)},
      {ddc::kIntegerType, 1, Variant::i16(0)},
  };
  for (const Case& c : cases) {
    // A missing code shows as -1 in failure messages.
    SCOPED_TRACE(c.code.value_or(-1));
    EXPECT_EQ(DefaultValue(c.code, c.size), c.expected);
  }
}

}  // namespace
}  // namespace ddhost
