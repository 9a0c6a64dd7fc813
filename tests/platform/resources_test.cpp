// Tests of resource tables: the byte layout, build/parse round trips, malformed tables, lookups,
// and reading the table from a module file's ELF section.
#include "ddc/resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "test_support.hpp"

namespace {

using ddc::ResourceTable;
using ddc::ResourceTableBuilder;
using ddc::ResourceType;
using ddc::VersionRecord;
using test::Bytes;

// Copies the characters as bytes, without a terminating zero.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The same table as the one compiled into the fixture module: string 1000 "FIXTURE", US English.
const Bytes kOneStringTable = {
    'D', 'D', 'C',  'R',  'S',  'R',  'C', '1', 1, 0, 0, 0,  // magic, entry count
    6,   0,   0xE8, 0x03, 0x09, 0x04, 0,   0,                // type, id, language, reserved
    28,  0,   0,    0,    7,    0,    0,   0,                // offset, size
    'F', 'I', 'X',  'T',  'U',  'R',  'E',
};

// The strings mix ASCII, two-, three- and four-byte UTF-8 characters and an empty value, so a
// round trip checks lengths counted in bytes.
VersionRecord SampleVersion() {
  VersionRecord record;
  record.file_version = {1, 4, 188, 39};
  record.product_version = {1, 4, 0, 188};
  record.os = 4;
  record.file_type = 2;
  record.strings = {
      {"CompanyName", "Example Maker"}, {"ProductName", "Größe ✓ 𝄞"}, {"SelfRegister", ""}};
  return record;
}

// Builds a table holding just one US English entry.
Bytes TableWith(ResourceType type, std::uint16_t id, Bytes data) {
  ResourceTableBuilder builder;
  builder.Add(type, id, ddc::kLangEnglishUS, std::move(data));
  return builder.Build();
}

TEST(ResourceTableTest, WritesTheDocumentedLayout) {
  // An 8-byte magic and a 32-bit count make a 12-byte header, and one 16-byte entry follows, so
  // the data starts at offset 28; id 1000 is 0x03E8 and the language 0x0409, both stored
  // little-endian.
  EXPECT_EQ(TableWith(ResourceType::String, 1000, Text("FIXTURE")), kOneStringTable);

  VersionRecord record;
  record.file_version = {1, 2, 3, 4};
  record.product_version = {5, 6, 7, 0x0102};
  record.os = 0x04030201;
  record.file_type = 2;
  record.strings = {{"K", "vw"}};
  // Every number is little-endian: 0x0102 becomes 2, 1 and the os 0x04030201 becomes 1, 2, 3, 4;
  // the language 0x0409 and code page 1200 (0x04B0) appear though this test sets neither, and each
  // key and value carries a 16-bit byte length.
  const Bytes expected = {
      1,    0,    2,    0,    3, 0,   4,   0, 5, 0, 6, 0, 7, 0, 2, 1,  // file and product version
      1,    2,    3,    4,    2, 0,   0,   0,                          // os, file type
      0x09, 0x04, 0xB0, 0x04,                                          // language, code page 1200
      1,    0,    0,    0,                                             // string count
      1,    0,    'K',  2,    0, 'v', 'w',                             // key, value
  };
  EXPECT_EQ(ResourceTableBuilder::SerializeVersion(record), expected);
}

TEST(ResourceTableTest, RoundTripsIconsStringsAndTheVersionRecord) {
  const Bytes manufacturer_icon = test::SmallIcon(4);
  // Each pixel's colour encodes its coordinates, and the three leftmost columns are transparent,
  // so reading pixels back reveals their positions.
  const Bytes device_icon = test::MakeIcon(
      48, 48,
      [](int x, int y) {
        return ddc::Picture::Rgb{std::uint8_t(x), std::uint8_t(y), 9};
      },
      [](int x, int) { return x < 3; });
  const VersionRecord version = SampleVersion();
  ResourceTableBuilder builder;
  builder.Add(ResourceType::Icon, 100, ddc::kLangEnglishUS, manufacturer_icon);
  builder.Add(ResourceType::Icon, 101, ddc::kLangEnglishUS, device_icon);
  builder.Add(ResourceType::String, 1000, ddc::kLangEnglishUS, Text("Example Maker"));
  builder.Add(ResourceType::String, 1000, 0x0407, Text("Größe"));
  builder.Add(ResourceType::String, 1001, ddc::kLangEnglishUS, {});
  builder.Add(ResourceType::Version, 1, ddc::kLangEnglishUS,
              ResourceTableBuilder::SerializeVersion(version));

  // Entries keep the order of Add: index 1 is the 48-pixel icon and index 3 the German string.
  const ResourceTable table = ResourceTable::Parse(builder.Build());
  ASSERT_EQ(table.Entries().size(), 6u);
  EXPECT_EQ(table.Entries()[1].type, ResourceType::Icon);
  EXPECT_EQ(table.Entries()[1].id, 101);
  EXPECT_EQ(table.Entries()[1].data, device_icon);
  EXPECT_EQ(table.Entries()[3].language, 0x0407);

  // Without a language, String takes the first entry with the id, here the US English one added
  // before the German one.
  EXPECT_EQ(table.String(1000), "Example Maker");  // any language: the first one
  EXPECT_EQ(table.String(1001), "");
  ASSERT_NE(table.Find(ResourceType::String, 1000, 0x0407), nullptr);
  EXPECT_EQ(table.Find(ResourceType::String, 1000, 0x0407)->data, Text("Größe"));
  // 0x040C was never added, and a given language gets no fallback to another one.
  EXPECT_EQ(table.Find(ResourceType::String, 1000, 0x040C), nullptr);
  // The type must match as well: id 1000 exists only as a string.
  EXPECT_EQ(table.Find(ResourceType::Icon, 1000), nullptr);

  const VersionRecord read = table.Version();
  EXPECT_EQ(read.file_version, version.file_version);
  EXPECT_EQ(read.product_version, version.product_version);
  EXPECT_EQ(read.os, 4u);
  EXPECT_EQ(read.file_type, 2u);
  EXPECT_EQ(read.language, ddc::kLangEnglishUS);
  // The reader reports the language and code page the serializer wrote.
  EXPECT_EQ(read.code_page, 1200);
  EXPECT_EQ(read.strings, version.strings);
  EXPECT_EQ(read.String("ProductName"), "Größe ✓ 𝄞");
  EXPECT_EQ(read.String("SelfRegister"), "");
  EXPECT_EQ(read.String("Missing"), std::nullopt);

  ddc::Ref<ddc::Picture> icon = table.Icon(101);
  EXPECT_EQ(icon->Width(), 48);
  // Pixel(47, 0) has x 47 and y 0, so its colour is {47, 0, 9}; column 2 is transparent and column
  // 3 is not, by the x < 3 rule above.
  EXPECT_EQ(icon->Pixel(47, 0), (ddc::Picture::Rgb{47, 0, 9}));
  EXPECT_TRUE(icon->Transparent(2, 47));
  EXPECT_FALSE(icon->Transparent(3, 47));
  EXPECT_EQ(icon->IconBytes(), device_icon);
  // Two calls give unequal Refs: the second call makes a new picture rather than returning the
  // first.
  EXPECT_NE(table.Icon(101), icon) << "each call makes a new picture";
}

TEST(ResourceTableTest, RejectsMalformedTablesWithTheReason) {
  // Icon 100 (126 bytes at offset 44) and string 1000 (7 bytes at offset 170): 177 bytes.
  ResourceTableBuilder builder;
  // 12 header bytes and two 16-byte entries end at 44; the 126-byte icon then ends at 170, where
  // the 7-byte string begins, ending at 177.
  builder.Add(ResourceType::Icon, 100, ddc::kLangEnglishUS, test::SmallIcon(4));
  builder.Add(ResourceType::String, 1000, ddc::kLangEnglishUS, Text("FIXTURE"));
  const Bytes good = builder.Build();
  ASSERT_EQ(good.size(), 177u);
  // Start of entry 1: the 12-byte header plus entry 0. Within an entry, type is at +0, id at +2,
  // offset at +8 and size at +12.
  constexpr std::size_t kEntry1 = 12 + 16;
  // Counts and sizes are checked without wrapping: 0xFFFFFFFF entries of 16 bytes, or offset 170
  // plus 0xFFFFFFFF bytes, overflow 32 bits yet are rejected; 11 entries need 12 + 176 = 188
  // bytes, more than 177, and 170 + 8 = 178 passes the end by one.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    // Messages name the entry by index, type, id and language and give the table size in bytes, so
    // after the cut it reads 176.
    const char* message;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "resource table: truncated header"},
      {"header cut", [](Bytes& b) { b.resize(11); }, "resource table: truncated header"},
      {"magic", [](Bytes& b) { b[7] = '2'; }, "resource table: bad magic (expected \"DDCRSRC1\")"},
      {"too many entries", [](Bytes& b) { test::PutU32(b, 8, 11); },
       "resource table: 11 entries do not fit in a 177-byte table"},
      {"count that wraps", [](Bytes& b) { test::PutU32(b, 8, 0xFFFFFFFF); },
       "resource table: 4294967295 entries do not fit in a 177-byte table"},
      {"offset past the end", [](Bytes& b) { test::PutU32(b, kEntry1 + 8, 300); },
       "resource table: entry 1 (string 1000, language 0x0409) lies outside the 177-byte table "
       "(offset 300, 7 bytes)"},
      {"one byte too many", [](Bytes& b) { test::PutU32(b, kEntry1 + 12, 8); },
       "resource table: entry 1 (string 1000, language 0x0409) lies outside the 177-byte table "
       "(offset 170, 8 bytes)"},
      {"size that wraps", [](Bytes& b) { test::PutU32(b, kEntry1 + 12, 0xFFFFFFFF); },
       "resource table: entry 1 (string 1000, language 0x0409) lies outside the 177-byte table "
       "(offset 170, 4294967295 bytes)"},
      {"data cut", [](Bytes& b) { b.pop_back(); },
       "resource table: entry 1 (string 1000, language 0x0409) lies outside the 176-byte table "
       "(offset 170, 7 bytes)"},
      {"data in the header", [](Bytes& b) { test::PutU32(b, 12 + 8, 43); },
       "resource table: entry 0 (icon 100, language 0x0409) overlaps the table header (data at "
       "offset 43, the header ends at 44)"},
      {"duplicate",
       [](Bytes& b) {
         // Entry 1 becomes type 3 (icon, as the message shows) with id 100 and the same language,
         // repeating entry 0 exactly.
         test::PutU16(b, kEntry1, 3);
         test::PutU16(b, kEntry1 + 2, 100);
       },
       "resource table: entry 1 (icon 100, language 0x0409) repeats entry 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so the cases do not build on one another.
    Bytes table = good;
    c.damage(table);
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>([&] { ResourceTable::Parse(table); },
                                                            c.message));
  }
  // The boundary itself: data that ends exactly at the end of the table is fine.
  EXPECT_EQ(ResourceTable::Parse(good).String(1000), "FIXTURE");
}

TEST(ResourceTableTest, LookupsReportMissingAndMalformedResources) {
  // SmallIcon(4) patched to claim 8 bits per pixel in the ICO header's bit-count field.
  Bytes icon_8bit = test::SmallIcon(4);
  test::PutU16(icon_8bit, test::ico::kBitCount, 8);
  const Bytes version = ResourceTableBuilder::SerializeVersion(SampleVersion());
  // One byte short: the last string, whose value is empty, loses half of its value length field,
  // reported as a truncated string value.
  Bytes version_cut(version.begin(), version.end() - 1);
  Bytes version_long = version;
  // Two zero bytes after the last string, which the reader refuses instead of ignoring.
  version_long.insert(version_long.end(), {0, 0});
  // 10 bytes stop inside the 16 bytes of the two versions, before the fixed part is complete.
  const Bytes version_fixed_cut(version.begin(), version.begin() + 10);

  using Lookup = std::function<void(const ResourceTable&)>;
  const Lookup string_1000 = [](const ResourceTable& t) { t.String(1000); };
  const Lookup version_record = [](const ResourceTable& t) { t.Version(); };
  // The UTF-8 cases report the offset where the bad sequence starts: 0xFF at 2, the overlong C0 AF
  // at 0, the encoded surrogate ED A0 80 at 1 and the cut E2 82 at 2.
  const struct {
    const char* name;
    Bytes table;
    Lookup lookup;
    const char* message;
  } cases[] = {
      {"no such string", kOneStringTable, [](const ResourceTable& t) { t.String(999); },
       "the resources hold no string 999"},
      {"no such icon", kOneStringTable, [](const ResourceTable& t) { t.Icon(7); },
       "the resources hold no icon 7"},
      {"no version record", kOneStringTable, version_record,
       "the resources hold no version record"},
      {"8-bit icon", TableWith(ResourceType::Icon, 100, icon_8bit),
       [](const ResourceTable& t) { t.Icon(100); },
       "icon 100: only 24-bit colour is supported, found 8-bit"},
      {"invalid byte", TableWith(ResourceType::String, 1000, Text("ab\xFF")), string_1000,
       "string 1000: not valid UTF-8 (byte 2)"},
      {"overlong form", TableWith(ResourceType::String, 1000, Text("\xC0\xAF")), string_1000,
       "string 1000: not valid UTF-8 (byte 0)"},
      {"surrogate", TableWith(ResourceType::String, 1000, Text("x\xED\xA0\x80")), string_1000,
       "string 1000: not valid UTF-8 (byte 1)"},
      {"character cut", TableWith(ResourceType::String, 1000, Text("ok\xE2\x82")), string_1000,
       "string 1000: not valid UTF-8 (byte 2)"},
      {"version cut", TableWith(ResourceType::Version, 1, version_cut), version_record,
       "version record: truncated string value"},
      {"version fixed part cut", TableWith(ResourceType::Version, 1, version_fixed_cut),
       version_record, "version record: truncated fixed part"},
      {"bytes after the version", TableWith(ResourceType::Version, 1, version_long), version_record,
       "version record: 2 bytes follow the last string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsing succeeds for every case; the fault only surfaces in the lookup.
    const ResourceTable table = ResourceTable::Parse(c.table);
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>([&] { c.lookup(table); }, c.message));
  }
}

TEST(ResourceTableBuilderTest, RejectsWhatATableCannotHold) {
  ResourceTableBuilder builder;
  builder.Add(ResourceType::Icon, 100, ddc::kLangEnglishUS, test::SmallIcon());
  builder.Add(ResourceType::Icon, 100, 0x0407, test::SmallIcon());         // other language
  builder.Add(ResourceType::String, 100, ddc::kLangEnglishUS, Text("x"));  // other type
  // Same type and id with another language, or the same id with another type, are distinct
  // entries.
  EXPECT_EQ(ResourceTable::Parse(builder.Build()).Entries().size(), 3u);
  // Add accepts the repeat; the duplicate is only reported when Build runs.
  builder.Add(ResourceType::Icon, 100, ddc::kLangEnglishUS, test::SmallIcon());
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>(
      [&] { builder.Build(); }, "resource table: icon 100, language 0x0409 is added twice"));

  VersionRecord record;
  // 65535 bytes is the most a 16-bit length can state, so a key and value of that size still
  // round-trip.
  record.strings = {{std::string(65535, 'k'), std::string(65535, 'v')}};
  EXPECT_EQ(ResourceTable::Parse(
                TableWith(ResourceType::Version, 1, ResourceTableBuilder::SerializeVersion(record)))
                .Version()
                .strings,
            record.strings);
  // One byte more in the key is refused by SerializeVersion itself, before any table is built.
  record.strings = {{std::string(65536, 'k'), "v"}};
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>(
      [&] { ResourceTableBuilder::SerializeVersion(record); },
      "version record: a string key is longer than 65535 bytes"));
  // The value error names the key whose value is too long.
  record.strings = {{"Big", std::string(65536, 'v')}};
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>(
      [&] { ResourceTableBuilder::SerializeVersion(record); },
      "version record: the value of string 'Big' is longer than 65535 bytes"));
}

// ---- Reading the table from a module file ---------------------------------------------------

std::filesystem::path CopyWith(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::function<void(Bytes&)>& change) {
  Bytes bytes = test::ReadFile(from);
  change(bytes);
  test::WriteFile(to, std::string(bytes.begin(), bytes.end()));
  return to;
}

TEST(ModuleFileResourcesTest, ReadsTheResourceSectionOfAModule) {
  // FIXTURE_THING is the fixture module whose resource section holds the same table as
  // kOneStringTable.
  const ResourceTable table = ResourceTable::FromModuleFile(FIXTURE_THING);
  ASSERT_EQ(table.Entries().size(), 1u);
  EXPECT_EQ(table.Entries()[0].language, ddc::kLangEnglishUS);
  EXPECT_EQ(table.String(1000), "FIXTURE");
}

TEST(ModuleFileResourcesTest, ReportsFilesWithoutUsableResources) {
  const test::TempDir dir;
  const Bytes module = test::ReadFile(FIXTURE_THING);
  // Reads a little-endian 16-bit field; at throws if the file is shorter.
  auto u16_at = [&](std::size_t at) { return module.at(at) | module.at(at + 1) << 8; };
  // 0x3C is e_shnum in the 64-bit ELF header, the section count quoted in the expected message.
  const int section_count = u16_at(0x3C);
  // A 64-byte header of zeros with the ELF magic, the class byte (1 for 32-bit, 2 for 64-bit) and
  // the data byte (1 for little-, 2 for big-endian).
  auto elf_start = [](std::uint8_t elf_class, std::uint8_t data) {
    std::string bytes(64, '\0');
    bytes.replace(0, 6, {'\x7F', 'E', 'L', 'F', char(elf_class), char(data)});
    return bytes;
  };
  auto write = [&](const char* name, const std::string& text) {
    test::WriteFile(dir / name, text);
    return dir / name;
  };
  auto patch = [&](const char* name, const std::function<void(Bytes&)>& change) {
    return CopyWith(FIXTURE_THING, dir / name, change);
  };
  // The patched copies change ELF64 header fields: 0x3A e_shentsize, 0x3E e_shstrndx and the
  // 8-byte e_shoff at 0x28, zeroed as two 32-bit halves; 40 bytes is short of the 64-byte header,
  // and dropping the last byte cuts the section header table, which ends this fixture file.
  const struct {
    const char* name;
    std::filesystem::path file;
    std::string message;  // after "<file>: "
  } cases[] = {
      {"missing", dir / "missing.so", "cannot open the module file: No such file or directory"},
      {"directory", dir.Path(), "not a regular file"},
      {"empty", write("empty.so", ""), "not a module (not an ELF file)"},
      {"text", write("text.so", "just some text, long enough to hold an ELF header or more\n"),
       "not a module (not an ELF file)"},
      {"32-bit", write("elf32.so", elf_start(1, 1)),
       "a module for another platform (not a 64-bit little-endian ELF file)"},
      {"big-endian", write("elf64be.so", elf_start(2, 2)),
       "a module for another platform (not a 64-bit little-endian ELF file)"},
      {"header cut", patch("cut-header.so", [](Bytes& b) { b.resize(40); }),
       "malformed ELF file: truncated ELF header"},
      {"section headers cut", patch("cut-sections.so", [](Bytes& b) { b.pop_back(); }),
       "malformed ELF file: the section header table lies outside the file"},
      {"small section header entries",
       patch("entsize.so", [](Bytes& b) { test::PutU16(b, 0x3A, 32); }),
       "malformed ELF file: section header entries of 32 bytes, expected at least 64"},
      {"name table index", patch("shstrndx.so", [](Bytes& b) { test::PutU16(b, 0x3E, 0x7FFF); }),
       "malformed ELF file: the section name table is section 32767 of " +
           std::to_string(section_count)},
      {"no section table",
       patch("no-sections.so",
             [](Bytes& b) { test::PutU32(b, 0x28, 0), test::PutU32(b, 0x2C, 0); }),
       "the module has no embedded resources (section .ddc_resources)"},
      {"no resource section", FIXTURE_NO_ENTRY_POINTS,
       "the module has no embedded resources (section .ddc_resources)"},
      {"damaged table",
       patch("bad-magic.so",
             [](Bytes& b) {
               // Finds the table's magic inside the module bytes and changes its last character,
               // so the ELF layer succeeds and the table parser's own error appears.
               const std::string magic = "DDCRSRC1";
               auto at = std::search(b.begin(), b.end(), magic.begin(), magic.end());
               ASSERT_NE(at, b.end());
               at[7] = '9';
             }),
       "resource table: bad magic (expected \"DDCRSRC1\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every message is the file's path, a colon and the reason, including errors passed up from
    // the table parser.
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::ResourceError>(
        [&] { ResourceTable::FromModuleFile(c.file); }, c.file.string() + ": " + c.message));
  }
}

}  // namespace
