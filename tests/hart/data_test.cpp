/*
 * These tests check the HART field codec. A Writer appends fixed-size fields, most significant
 * byte first, and a Reader consumes them in the same order from the front, tracking position() and
 * remaining(). Most tests encode a value, compare the result with known bytes, then decode those
 * bytes back. Writer failures throw EncodeError and leave the bytes already written unchanged.
 * Reader failures throw DecodeError and leave the position where it was. The fields covered are 1
 * to 4 byte integers, IEEE singles, packed and plain ASCII, dates and raw bytes.
 */
#include "hart/data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "throws.hpp"

namespace hart {
namespace {

using test_support::ThrowsExactly;

using Bytes = std::vector<std::uint8_t>;

// Unsigned values go out most significant byte first, so 0x1234 in 2 bytes is 12 34.
TEST(Integers, EncodeToKnownBytesAndDecodeBack) {
  struct Case {
    std::uint32_t value;
    int size;
    Bytes bytes;
  };
  const Case unsigned_cases[] = {
      {0, 1, {0x00}},
      {0xFF, 1, {0xFF}},
      {0, 2, {0x00, 0x00}},
      {0x1234, 2, {0x12, 0x34}},
      {0xFFFF, 2, {0xFF, 0xFF}},
      {0xABCDEF, 3, {0xAB, 0xCD, 0xEF}},
      {0xFFFFFF, 3, {0xFF, 0xFF, 0xFF}},
      {0x01020304, 4, {0x01, 0x02, 0x03, 0x04}},
      {0xFFFFFFFF, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : unsigned_cases) {
    SCOPED_TRACE("unsigned " + std::to_string(c.value) + " in " + std::to_string(c.size));
    Writer writer;
    writer.Unsigned(c.value, c.size);
    EXPECT_EQ(writer.bytes(), c.bytes);
    Reader reader(c.bytes);
    EXPECT_EQ(reader.Unsigned(c.size), c.value);
    // Zero remaining shows that the read consumed exactly size bytes.
    EXPECT_EQ(reader.remaining(), 0u);
  }

  struct SignedCase {
    std::int32_t value;
    int size;
    Bytes bytes;
  };
  // Signed values use two's complement in the field width and are sign-extended when read. For
  // example -300 in 3 bytes is 2^24 - 300 = 16776916 = 0xFFFED4, and 80 00 reads back as -32768.
  const SignedCase signed_cases[] = {
      {0, 1, {0x00}},
      {-1, 1, {0xFF}},
      {127, 1, {0x7F}},
      {-128, 1, {0x80}},
      {-2, 2, {0xFF, 0xFE}},
      {32767, 2, {0x7F, 0xFF}},
      {-32768, 2, {0x80, 0x00}},
      {-8388608, 3, {0x80, 0x00, 0x00}},
      {8388607, 3, {0x7F, 0xFF, 0xFF}},
      {-300, 3, {0xFF, 0xFE, 0xD4}},
      {std::numeric_limits<std::int32_t>::min(), 4, {0x80, 0x00, 0x00, 0x00}},
      {std::numeric_limits<std::int32_t>::max(), 4, {0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const SignedCase& c : signed_cases) {
    SCOPED_TRACE("signed " + std::to_string(c.value) + " in " + std::to_string(c.size));
    Writer writer;
    writer.Signed(c.value, c.size);
    EXPECT_EQ(writer.bytes(), c.bytes);
    Reader reader(c.bytes);
    EXPECT_EQ(reader.Signed(c.size), c.value);
  }
}

// An unsigned field of n bytes holds 0 to 2^(8n)-1, and a signed one holds -2^(8n-1) to
// 2^(8n-1)-1. Sizes outside 1 to 4 are refused.
TEST(Integers, ValuesOutsideTheFieldAreRejectedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> write;
    const char* reason;
  };
  const Case cases[] = {
      {"unsigned 256 in 1", [](Writer& w) { w.Unsigned(256, 1); },
       "value 256 does not fit into 1 unsigned byte(s): the largest is 255"},
      {"unsigned 65536 in 2", [](Writer& w) { w.Unsigned(65536, 2); },
       "value 65536 does not fit into 2 unsigned byte(s): the largest is 65535"},
      {"unsigned 2^24 in 3", [](Writer& w) { w.Unsigned(1u << 24, 3); },
       "value 16777216 does not fit into 3 unsigned byte(s): the largest is 16777215"},
      {"signed 128 in 1", [](Writer& w) { w.Signed(128, 1); },
       "value 128 does not fit into 1 signed byte(s): the range is -128 to 127"},
      {"signed -129 in 1", [](Writer& w) { w.Signed(-129, 1); },
       "value -129 does not fit into 1 signed byte(s): the range is -128 to 127"},
      {"signed 32768 in 2", [](Writer& w) { w.Signed(32768, 2); },
       "value 32768 does not fit into 2 signed byte(s): the range is -32768 to 32767"},
      {"signed -8388609 in 3", [](Writer& w) { w.Signed(-8388609, 3); },
       "value -8388609 does not fit into 3 signed byte(s): the range is -8388608 to 8388607"},
      {"unsigned size 0", [](Writer& w) { w.Unsigned(0, 0); },
       "integer size 0 is not supported: HART integers are 1 to 4 bytes"},
      {"unsigned size 5", [](Writer& w) { w.Unsigned(0, 5); },
       "integer size 5 is not supported: HART integers are 1 to 4 bytes"},
      {"signed size 5", [](Writer& w) { w.Signed(0, 5); },
       "integer size 5 is not supported: HART integers are 1 to 4 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writer writer;
    // The byte written first lets the check below show that a rejected call neither appends nor
    // discards what was already there.
    writer.Unsigned(0xAA, 1);
    EXPECT_THAT([&] { c.write(writer); }, ThrowsExactly<EncodeError>(c.reason));
    EXPECT_EQ(writer.bytes(), Bytes{0xAA});
  }
  // Four zero bytes suffice for any valid size, so only the size itself can make these reads fail.
  const Bytes four(4, 0);
  for (int size : {0, -1, 5}) {
    Reader reader(four);
    EXPECT_THROW(reader.Unsigned(size), DecodeError) << size;
    EXPECT_THROW(reader.Signed(size), DecodeError) << size;
  }
}

// Floats are IEEE 754 single precision with the sign byte first, so 1.0f is 3F 80 00 00.
TEST(Floats, EncodeBigEndianIeeeSingle) {
  struct Case {
    float value;
    Bytes bytes;
  };
  const Case cases[] = {
      {0.0f, {0x00, 0x00, 0x00, 0x00}},
      {-0.0f, {0x80, 0x00, 0x00, 0x00}},
      {1.0f, {0x3F, 0x80, 0x00, 0x00}},
      {-2.5f, {0xC0, 0x20, 0x00, 0x00}},
      {std::numeric_limits<float>::infinity(), {0x7F, 0x80, 0x00, 0x00}},
      {-std::numeric_limits<float>::infinity(), {0xFF, 0x80, 0x00, 0x00}},
      {std::numeric_limits<float>::max(), {0x7F, 0x7F, 0xFF, 0xFF}},
      {std::numeric_limits<float>::denorm_min(), {0x00, 0x00, 0x00, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Writer writer;
    writer.Float(c.value);
    EXPECT_EQ(writer.bytes(), c.bytes);
    Reader reader(c.bytes);
    const float back = reader.Float();
    EXPECT_EQ(back, c.value);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared separately.
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
}

// Negative and signaling NaNs are written as the same fixed pattern. On reading, only that the
// result is a NaN is checked, not its bits.
TEST(Floats, EveryNaNGoesOutAsTheHartPattern) {
  const Bytes hart_nan{0x7F, 0xA0, 0x00, 0x00};
  for (float nan :
       {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::signaling_NaN()}) {
    Writer writer;
    writer.Float(nan);
    EXPECT_EQ(writer.bytes(), hart_nan);
  }
  Reader reader(hart_nan);
  EXPECT_TRUE(std::isnan(reader.Float()));
}

// Lowercase letters are accepted and written as their uppercase codes, so both spellings give the
// same six bytes. Those six bytes carry eight characters and read back in uppercase.
TEST(PackedAscii, MatchesTheCheckValue) {
  const Bytes packed{0x50, 0x54, 0xD4, 0x50, 0x11, 0xF1};
  for (const char* text : {"TESTTAG1", "testTag1"}) {
    Writer writer;
    writer.PackedAscii(text, 6);
    EXPECT_EQ(writer.bytes(), packed) << text;
  }
  Reader reader(packed);
  EXPECT_EQ(reader.PackedAscii(6), "TESTTAG1");
}

// The loop covers every code from 0x20 to 0x5F, the full set packed ASCII accepts.
TEST(PackedAscii, EveryCarriedCharacterSurvivesARoundTrip) {
  std::string all;
  for (int c = 0x20; c <= 0x5F; ++c) all += static_cast<char>(c);
  const std::string texts[] = {
      "AB",                 // padded to 4
      "A1 B2-C3",           // 8 characters
      "@?[]^_ !\"#$%&'()",  // 16
      all.substr(0, 32),    // 32
      all.substr(32, 32),   // 32
      all,                  // 64 in 48 bytes
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Four characters share three bytes, so the text is rounded up to a multiple of four
    // characters and the field size follows. For example "AB" becomes 4 characters in 3 bytes, and
    // the 64-character text needs 48 bytes.
    const int chars = static_cast<int>((text.size() + 3) / 4 * 4);
    const int size = chars / 4 * 3;
    Writer writer;
    writer.PackedAscii(text, size);
    ASSERT_EQ(writer.bytes().size(), static_cast<std::size_t>(size));
    Reader reader(writer.bytes());
    std::string expected = text;
    // Reading returns the full field, so text shorter than the field comes back padded with
    // blanks.
    expected.resize(static_cast<std::size_t>(chars), ' ');
    EXPECT_EQ(reader.PackedAscii(size), expected);
  }
}

TEST(PackedAscii, DecodingRestoresBitSixFromBitFive) {
  // All-zero codes are '@' (bit 5 clear, so bit 6 set); all-one codes are '?' (bit 5 set).
  const Bytes zeros{0x00, 0x00, 0x00};
  const Bytes ones{0xFF, 0xFF, 0xFF};
  Reader zero_reader(zeros);
  Reader one_reader(ones);
  // Three bytes always yield four characters.
  EXPECT_EQ(zero_reader.PackedAscii(3), "@@@@");
  EXPECT_EQ(one_reader.PackedAscii(3), "????");
}

// Characters outside 0x20 to 0x5F are refused, except lowercase letters, as "tag~" shows by
// failing only at '~'. Printable characters are quoted with their code, others appear as "byte
// 0x..", and positions count from 1. A 6-byte field holds at most 8 characters, and the size must
// be a non-negative multiple of 3.
TEST(PackedAscii, RejectsWhatItCannotCarryAndWritesNothing) {
  struct Case {
    std::string text;
    int size;
    std::string reason;
  };
  const Case cases[] = {
      {"`", 3,
       "packed ASCII cannot carry the character '`' (0x60) at position 1 of \"`\": use letters, "
       "digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"TAG{1}", 6,
       "packed ASCII cannot carry the character '{' (0x7B) at position 4 of \"TAG{1}\": use "
       "letters, digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"tag~", 3,
       "packed ASCII cannot carry the character '~' (0x7E) at position 4 of \"tag~\": use letters, "
       "digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"A\nB", 3,
       "packed ASCII cannot carry the character byte 0x0A at position 2 of \"A\nB\": use letters, "
       "digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"\x7F", 3,
       "packed ASCII cannot carry the character byte 0x7F at position 1 of \"\x7F\": use letters, "
       "digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"M\xC3\xBC", 3,
       "packed ASCII cannot carry the character byte 0xC3 at position 2 of \"M\xC3\xBC\": use "
       "letters, digits, blanks and the punctuation of codes 0x20 to 0x5F"},
      {"TOOLONGTAG", 6, "text \"TOOLONGTAG\" has 10 characters, the field holds at most 8"},
      {"A", 4, "packed ASCII field size 4 is not a non-negative multiple of 3 bytes"},
      {"A", -3, "packed ASCII field size -3 is not a non-negative multiple of 3 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Writer writer;
    EXPECT_THAT([&] { writer.PackedAscii(c.text, c.size); }, ThrowsExactly<EncodeError>(c.reason));
    EXPECT_TRUE(writer.bytes().empty());
  }
  const Bytes four(4, 0);
  Reader reader(four);
  // The reader applies the multiple-of-3 rule too, although four bytes are available.
  EXPECT_THROW(reader.PackedAscii(4), DecodeError);
}

// Short text is padded with blanks to the field size, so "" in 2 bytes writes two blanks. Overlong
// text throws without writing, which leaves 7 bytes.
TEST(Ascii, PadsWithBlanksAndKeepsWhatItReads) {
  Writer writer;
  writer.Ascii("ab", 5);
  writer.Ascii("", 2);
  EXPECT_EQ(writer.bytes(), (Bytes{'a', 'b', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_THROW(writer.Ascii("abcdef", 5), EncodeError);
  EXPECT_EQ(writer.bytes().size(), 7u);

  const Bytes raw{'X', ' ', 0x00, ' '};
  Reader reader(raw);
  // Reading keeps the bytes as they are, including a NUL and trailing blanks. The explicit length
  // is needed because the literal contains a NUL, which would end a conversion from a plain C
  // string.
  EXPECT_EQ(reader.Ascii(4), std::string("X \0 ", 4));
}

// A date is three bytes: day, month, and year minus 1900. So 2024 is 124 (0x7C), and the single
// year byte limits years to 1900..2155.
TEST(Dates, EdgesRoundTrip) {
  struct Case {
    Date date;
    Bytes bytes;
  };
  const Case cases[] = {
      {{1, 1, 1900}, {0x01, 0x01, 0x00}},
      {{31, 12, 2155}, {0x1F, 0x0C, 0xFF}},
      {{29, 2, 2024}, {0x1D, 0x02, 0x7C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.year);
    Writer writer;
    writer.Date(c.date);
    EXPECT_EQ(writer.bytes(), c.bytes);
    Reader reader(c.bytes);
    EXPECT_EQ(reader.Date(), c.date);
  }
}

// Writing checks day 1..31, month 1..12 and year 1900..2155, and the message names the bad field.
TEST(Dates, OutOfRangeFieldsAreRejectedOnBothSides) {
  struct Case {
    Date date;
    const char* reason;
  };
  const Case encode_cases[] = {
      {{0, 1, 2000}, "invalid date 0.1.2000: day 0 is outside 1 to 31"},
      {{32, 1, 2000}, "invalid date 32.1.2000: day 32 is outside 1 to 31"},
      {{1, 0, 2000}, "invalid date 1.0.2000: month 0 is outside 1 to 12"},
      {{1, 13, 2000}, "invalid date 1.13.2000: month 13 is outside 1 to 12"},
      {{1, 1, 1899}, "invalid date 1.1.1899: year 1899 is outside 1900 to 2155"},
      {{1, 1, 2156}, "invalid date 1.1.2156: year 2156 is outside 1900 to 2155"},
  };
  for (const Case& c : encode_cases) {
    SCOPED_TRACE(c.reason);
    Writer writer;
    EXPECT_THAT([&] { writer.Date(c.date); }, ThrowsExactly<EncodeError>(c.reason));
    EXPECT_TRUE(writer.bytes().empty());
  }

  // Every year byte from 0 to 255 maps into 1900..2155, so only day and month can be out of range
  // here. The messages show the raw bytes in hex, and 0x20 is day 32.
  const std::pair<Bytes, const char*> decode_cases[] = {
      {{0x00, 0x01, 0x00}, "invalid date 00 01 00: day 0 is outside 1 to 31"},
      {{0x20, 0x01, 0x00}, "invalid date 20 01 00: day 32 is outside 1 to 31"},
      {{0x01, 0x00, 0x00}, "invalid date 01 00 00: month 0 is outside 1 to 12"},
      {{0x01, 0x0D, 0x00}, "invalid date 01 0D 00: month 13 is outside 1 to 12"},
  };
  for (const auto& [bytes, reason] : decode_cases) {
    SCOPED_TRACE(reason);
    Reader reader(bytes);
    EXPECT_THAT([&] { reader.Date(); }, ThrowsExactly<DecodeError>(reason));
    // A rejected date leaves the reader at its start.
    EXPECT_EQ(reader.position(), 0u);
  }
}

// After one byte is read, two remain, and each read below asks for more: 3 bytes for the unsigned,
// packed, ASCII, date and raw reads, and 4 for the signed and float reads.
TEST(Reader, RunningPastTheEndIsAnErrorThatLeavesThePositionAlone) {
  struct Case {
    const char* name;
    std::function<void(Reader&)> read;
  };
  const Case cases[] = {
      {"unsigned", [](Reader& r) { r.Unsigned(3); }},
      {"signed", [](Reader& r) { r.Signed(4); }},
      {"float", [](Reader& r) { r.Float(); }},
      {"packed", [](Reader& r) { r.PackedAscii(3); }},
      {"ascii", [](Reader& r) { r.Ascii(3); }},
      {"date", [](Reader& r) { r.Date(); }},
      {"bytes", [](Reader& r) { r.Bytes(3); }},
  };
  const Bytes three{0x01, 0x01, 0x01};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(three);
    reader.Unsigned(1);
    // The reader names the field it was asked for; the place and what is left are the same.
    EXPECT_THAT([&] { c.read(reader); }, ::testing::ThrowsMessage<DecodeError>(::testing::AllOf(
                                             ::testing::StartsWith("truncated"),
                                             ::testing::HasSubstr("offset 1, only 2 remain"))));
    // The failed read leaves the position just after the first byte.
    EXPECT_EQ(reader.position(), 1u);
  }
}

// The fields take 2 + 4 + 3 + 3 + 1 = 13 bytes and decode in the order they were written. "TAG"
// comes back as "TAG " because three packed bytes carry four characters. A zero-length Bytes read
// at the end still succeeds.
TEST(Reader, ReadsFieldsInSequence) {
  Writer writer;
  writer.Unsigned(0xBEEF, 2);
  writer.Float(1.5f);
  writer.PackedAscii("TAG", 3);
  writer.Date({4, 7, 1999});
  writer.Signed(-5, 1);
  Reader reader(writer.bytes());
  EXPECT_EQ(reader.Unsigned(2), 0xBEEFu);
  EXPECT_EQ(reader.Float(), 1.5f);
  EXPECT_EQ(reader.PackedAscii(3), "TAG ");
  EXPECT_EQ(reader.Date(), (Date{4, 7, 1999}));
  EXPECT_EQ(reader.Signed(1), -5);
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_TRUE(reader.Bytes(0).empty());
}

}  // namespace
}  // namespace hart
