// Resources embedded in a module: icons, strings and the version record.
//
// A module carries one resource table in its ELF section ".ddc_resources". A host reads it from
// the module file without loading the module; the module reads its own copy from memory.
//
// Table layout (little-endian): "DDCRSRC1", u32 entry count, then per entry u16 type, u16 id,
// u16 language, u16 reserved, u32 offset, u32 size (offsets from the start of the table), then
// the data. Icon data is an .ico image; string data is UTF-8; the version record is laid out as
// ResourceTableBuilder::SerializeVersion writes it:
//
//   u16 file_version[4], u16 product_version[4], u32 os, u32 file_type, u16 language,
//   u16 code_page, u32 string count, then per string u16 key length, key bytes (UTF-8),
//   u16 value length, value bytes (UTF-8); nothing follows the last string.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ddc/picture.hpp"

namespace ddc {

inline constexpr char kResourceSection[] = ".ddc_resources";
inline constexpr std::uint16_t kLangEnglishUS = 0x0409;

enum class ResourceType : std::uint16_t { Icon = 3, String = 6, Version = 16 };

/// The version record of a module.
struct DDC_API VersionRecord {
  std::array<std::uint16_t, 4> file_version{};
  std::array<std::uint16_t, 4> product_version{};
  std::uint32_t os = 0;         // 0x00000004: 32-bit Windows
  std::uint32_t file_type = 0;  // 2: dynamic library
  std::uint16_t language = kLangEnglishUS;
  std::uint16_t code_page = 1200;
  std::vector<std::pair<std::string, std::string>> strings;

  /// The value of a string of the record, if it has one.
  std::optional<std::string> String(std::string_view key) const;
};

struct ResourceEntry {
  ResourceType type;
  std::uint16_t id;
  std::uint16_t language;
  std::vector<std::uint8_t> data;
};

/// A parsed resource table. Parsing is bounds-checked: a malformed table throws ResourceError.
class DDC_API ResourceTable {
 public:
  static ResourceTable Parse(std::span<const std::uint8_t> table);
  /// Reads the table from a module file's resource section.
  static ResourceTable FromModuleFile(const std::filesystem::path& module);

  const std::vector<ResourceEntry>& Entries() const { return entries_; }
  /// The entry of this type and id (any language when language is 0), or nullptr.
  const ResourceEntry* Find(ResourceType type, std::uint16_t id, std::uint16_t language = 0) const;
  /// Throws ResourceError when the resource is missing or malformed.
  std::string String(std::uint16_t id) const;
  VersionRecord Version() const;
  Ref<Picture> Icon(std::uint16_t id) const;

 private:
  std::vector<ResourceEntry> entries_;
};

/// Writes resource tables (used at build time).
class DDC_API ResourceTableBuilder {
 public:
  void Add(ResourceType type, std::uint16_t id, std::uint16_t language,
           std::vector<std::uint8_t> data);
  std::vector<std::uint8_t> Build() const;
  static std::vector<std::uint8_t> SerializeVersion(const VersionRecord& record);

 private:
  std::vector<ResourceEntry> entries_;
};

}  // namespace ddc
