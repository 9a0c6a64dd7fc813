// Resource tables: writing, bounds-checked parsing, and reading them from a module's ELF file.
#include "ddc/resources.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "byte_cursor.hpp"
#include "unique_fd.hpp"

namespace ddc {

namespace {

// The magic is 8 bytes, so the header is 12 bytes: magic plus a 4-byte count. Each 16-byte entry
// holds type, id, language and reserved as 2 bytes each, then offset and size as 4 bytes each, all
// little-endian.
constexpr std::string_view kMagic = "DDCRSRC1";
constexpr std::size_t kTableHeaderSize = 12;
constexpr std::size_t kEntrySize = 16;

std::string Hex4(std::uint16_t value) {
  char text[8];
  // "0x" plus four hex digits plus the terminator is 7 bytes, so language 0x0409 prints as
  // "0x0409" within the buffer.
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// "icon 100", "string 1000": how messages name a resource.
std::string Describe(ResourceType type, std::uint16_t id) {
  switch (type) {
    case ResourceType::Icon:
      return "icon " + std::to_string(id);
    case ResourceType::String:
      return "string " + std::to_string(id);
    case ResourceType::Version:
      return "version record " + std::to_string(id);
  }
  // Reached when a type value cast from table data matches no named case; its number is printed
  // instead.
  return "resource " + std::to_string(id) + " of type " +
         std::to_string(static_cast<unsigned>(type));
}

std::string Describe(const ResourceEntry& entry) {
  return Describe(entry.type, entry.id) + ", language " + Hex4(entry.language);
}

bool SameKey(const ResourceEntry& a, const ResourceEntry& b) {
  // The data bytes are not compared; two entries with the same type, id and language are the same
  // key.
  return a.type == b.type && a.id == b.id && a.language == b.language;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
  // Least significant byte first: width 4 with 0x12345678 emits 78 56 34 12. Bits above the width
  // are dropped, so callers check ranges beforehand.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::string_view what) {
  if (text.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw ResourceError("version record: " + std::string(what) + " is longer than 65535 bytes");
  }
  // A 2-byte length followed by the raw bytes, with no terminator; GetText reads it back the same
  // way.
  PutLittle(out, text.size(), 2);
  out.insert(out.end(), text.begin(), text.end());
}

std::string GetText(detail::ByteCursor& in, std::string_view what) {
  const std::uint16_t length = in.U16(what);
  std::span<const std::uint8_t> bytes = in.Bytes(length, what);
  return std::string(bytes.begin(), bytes.end());
}

// Offset of the first byte that breaks UTF-8 (overlong forms and surrogates included), or npos.
std::size_t FirstInvalidUtf8(std::span<const std::uint8_t> text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint8_t lead = text[i];
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    for (std::size_t k = 1; k < length; ++k) {
      // A sequence cut short by the end of the text is reported at its lead byte.
      if (i + k >= text.size()) return i;
      const std::uint8_t next = text[i + k];
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string> VersionRecord::String(std::string_view key) const {
  // Keys are compared case-sensitively; when a key repeats, the first value wins.
  for (const auto& [k, v] : strings) {
    if (k == key) return v;
  }
  return std::nullopt;
}

ResourceTable ResourceTable::Parse(std::span<const std::uint8_t> table) {
  detail::ByteCursor in(table, "resource table");
  std::span<const std::uint8_t> magic = in.Bytes(kMagic.size(), "header");
  if (!std::equal(magic.begin(), magic.end(), kMagic.begin())) {
    in.Fail("bad magic (expected \"DDCRSRC1\")");
  }
  const std::uint32_t count = in.U32("header");
  // Computed in 64 bits so that even 2^32-1 entries cannot overflow. Example: count 3 gives 12 +
  // 48 = 60.
  const std::uint64_t header_end = kTableHeaderSize + std::uint64_t{kEntrySize} * count;
  // Checked before reserve, so a huge count in a small table fails instead of reserving memory for
  // it.
  if (header_end > table.size()) {
    in.Fail(std::to_string(count) + " entries do not fit in a " + std::to_string(table.size()) +
            "-byte table");
  }

  ResourceTable result;
  result.entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ResourceEntry entry{};
    entry.type = static_cast<ResourceType>(in.U16("entry"));
    entry.id = in.U16("entry");
    entry.language = in.U16("entry");
    in.U16("entry");  // reserved
    const std::uint32_t offset = in.U32("entry");
    const std::uint32_t size = in.U32("entry");
    const std::string name = "entry " + std::to_string(i) + " (" + Describe(entry) + ")";
    // Data may not start inside the header or the entry array, though entries may share or overlap
    // data with each other.
    if (offset < header_end) {
      in.Fail(name + " overlaps the table header (data at offset " + std::to_string(offset) +
              ", the header ends at " + std::to_string(header_end) + ")");
    }
    // Written as a subtraction so that offset + size can never overflow. Empty data exactly at the
    // end of the table is accepted.
    if (offset > table.size() || size > table.size() - offset) {
      in.Fail(name + " lies outside the " + std::to_string(table.size()) + "-byte table (offset " +
              std::to_string(offset) + ", " + std::to_string(size) + " bytes)");
    }
    // Each new entry is compared with all earlier ones, so a repeated key is reported at its
    // second occurrence.
    for (std::size_t k = 0; k < result.entries_.size(); ++k) {
      if (SameKey(result.entries_[k], entry)) {
        in.Fail(name + " repeats entry " + std::to_string(k));
      }
    }
    // The bytes are copied, so the table does not depend on the buffer it was parsed from.
    entry.data.assign(table.begin() + offset, table.begin() + offset + size);
    result.entries_.push_back(std::move(entry));
  }
  return result;
}

const ResourceEntry* ResourceTable::Find(ResourceType type, std::uint16_t id,
                                         std::uint16_t language) const {
  for (const ResourceEntry& entry : entries_) {
    // Language 0 acts as a wildcard: the first entry of that type and id in table order is
    // returned.
    if (entry.type == type && entry.id == id && (language == 0 || entry.language == language)) {
      return &entry;
    }
  }
  return nullptr;
}

std::string ResourceTable::String(std::uint16_t id) const {
  const ResourceEntry* entry = Find(ResourceType::String, id);
  if (!entry) throw ResourceError("the resources hold no " + Describe(ResourceType::String, id));
  // The UTF-8 check runs on every call, so the returned text is always valid UTF-8.
  const std::size_t bad = FirstInvalidUtf8(entry->data);
  if (bad != std::string_view::npos) {
    throw ResourceError(Describe(ResourceType::String, id) + ": not valid UTF-8 (byte " +
                        std::to_string(bad) + ")");
  }
  return std::string(entry->data.begin(), entry->data.end());
}

VersionRecord ResourceTable::Version() const {
  // The first Version entry is used, whatever its id or language.
  auto it = std::find_if(entries_.begin(), entries_.end(), [](const ResourceEntry& entry) {
    return entry.type == ResourceType::Version;
  });
  if (it == entries_.end()) throw ResourceError("the resources hold no version record");

  detail::ByteCursor in(it->data, "version record");
  VersionRecord record;
  // Fields are read in the order SerializeVersion writes them: the two version arrays, os, file
  // type, language, code page, then the string count.
  for (std::uint16_t& part : record.file_version) part = in.U16("fixed part");
  for (std::uint16_t& part : record.product_version) part = in.U16("fixed part");
  record.os = in.U32("fixed part");
  record.file_type = in.U32("fixed part");
  record.language = in.U16("fixed part");
  record.code_page = in.U16("fixed part");
  const std::uint32_t count = in.U32("string count");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = GetText(in, "string key");
    std::string value = GetText(in, "string value");
    record.strings.emplace_back(std::move(key), std::move(value));
  }
  // Bytes left after the last string are treated as corruption rather than ignored.
  if (in.Remaining() != 0) {
    in.Fail(std::to_string(in.Remaining()) + " bytes follow the last string");
  }
  return record;
}

Ref<Picture> ResourceTable::Icon(std::uint16_t id) const {
  const ResourceEntry* entry = Find(ResourceType::Icon, id);
  const std::string name = Describe(ResourceType::Icon, id);
  if (!entry) throw ResourceError("the resources hold no " + name);
  try {
    return Picture::FromIcon(entry->data);
  } catch (const ResourceError& error) {
    // "icon: reason" becomes "icon 100: reason".
    std::string_view reason = error.what();
    // The "icon: " prefix is replaced by the resource name, so a failure in icon 100 reads "icon
    // 100: reason".
    if (reason.starts_with("icon: ")) reason.remove_prefix(6);
    throw ResourceError(name + ": " + std::string(reason));
  }
}

void ResourceTableBuilder::Add(ResourceType type, std::uint16_t id, std::uint16_t language,
                               std::vector<std::uint8_t> data) {
  // Duplicate keys are accepted here and rejected later by Build.
  entries_.push_back(ResourceEntry{type, id, language, std::move(data)});
}

std::vector<std::uint8_t> ResourceTableBuilder::Build() const {
  // The first pass sums the total size. Example: two entries of 10 and 20 bytes give 12 + 32 + 30
  // = 74.
  std::uint64_t offset = kTableHeaderSize + std::uint64_t{kEntrySize} * entries_.size();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // Each entry is checked only against those before it, so the error names the second copy of a
    // key.
    if (std::any_of(entries_.begin(), it, [&](const auto& e) { return SameKey(e, *it); })) {
      throw ResourceError("resource table: " + Describe(*it) + " is added twice");
    }
    offset += it->data.size();
  }
  // Offsets and sizes are stored in 4 bytes; bounding the total bounds every offset and size.
  if (offset > std::numeric_limits<std::uint32_t>::max()) {
    throw ResourceError("resource table: the resources exceed the 4 GiB a table can address");
  }

  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  out.reserve(offset);
  PutLittle(out, entries_.size(), 4);
  std::uint64_t data_offset = kTableHeaderSize + std::uint64_t{kEntrySize} * entries_.size();
  for (const ResourceEntry& entry : entries_) {
    PutLittle(out, static_cast<std::uint16_t>(entry.type), 2);
    PutLittle(out, entry.id, 2);
    PutLittle(out, entry.language, 2);
    PutLittle(out, 0, 2);
    PutLittle(out, data_offset, 4);
    PutLittle(out, entry.data.size(), 4);
    data_offset += entry.data.size();
  }
  // Data blocks follow the entry array in entry order with no padding, matching the offsets
  // written above.
  for (const ResourceEntry& entry : entries_) {
    out.insert(out.end(), entry.data.begin(), entry.data.end());
  }
  return out;
}

std::vector<std::uint8_t> ResourceTableBuilder::SerializeVersion(const VersionRecord& record) {
  // The count is stored in 4 bytes.
  if (record.strings.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw ResourceError("version record: too many strings");
  }
  std::vector<std::uint8_t> out;
  for (std::uint16_t part : record.file_version) PutLittle(out, part, 2);
  for (std::uint16_t part : record.product_version) PutLittle(out, part, 2);
  PutLittle(out, record.os, 4);
  PutLittle(out, record.file_type, 4);
  PutLittle(out, record.language, 2);
  PutLittle(out, record.code_page, 2);
  PutLittle(out, record.strings.size(), 4);
  for (const auto& [key, value] : record.strings) {
    PutText(out, key, "a string key");
    PutText(out, value, "the value of string '" + key + "'");
  }
  return out;
}

// ---- Reading the resource section of a module file -------------------------------------------

namespace {

// Sizes of the 64-bit ELF file header and of one ELF section header.
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::uint32_t kSectionNoBits = 8;            // SHT_NOBITS: occupies no file space
constexpr std::uint16_t kSectionIndexEscape = 0xFFFF;  // SHN_XINDEX: real index in section 0

std::string OsReason() {
  return std::strerror(errno);
}

// A module file read in ranges: only the headers and the one section are read, never the whole
// (possibly large) file, and every range is checked against the file's size first.
class ModuleFile {
 public:
  // Refuses anything but a regular file and records its size once, so that Read can check ranges
  // without looking at the file again.
  explicit ModuleFile(const std::filesystem::path& path) : name_(path.string()) {
    // Non-blocking so that a FIFO given by mistake is refused below instead of hanging the open.
    fd_ = detail::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd_) Fail("cannot open the module file: " + OsReason());
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) Fail("cannot read the module file: " + OsReason());
    if (!S_ISREG(info.st_mode)) Fail("not a regular file");
    size_ = static_cast<std::uint64_t>(info.st_size);
  }

  std::uint64_t Size() const { return size_; }

  std::vector<std::uint8_t> Read(std::uint64_t offset, std::uint64_t count,
                                 std::string_view what) const {
    // The subtraction form avoids overflow in offset + count.
    if (offset > size_ || count > size_ - offset) {
      Fail("malformed ELF file: " + std::string(what) + " lies outside the file");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    std::size_t done = 0;
    while (done < bytes.size()) {
      // pread leaves the file position unchanged. A return of 0 before `count` bytes means the
      // file got shorter after its size was read.
      const ssize_t n = ::pread(fd_.Get(), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("cannot read the module file: " + OsReason());
      if (n == 0) Fail("cannot read the module file: it was shortened while being read");
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  }

  [[noreturn]] void Fail(const std::string& reason) const {
    throw ResourceError(name_ + ": " + reason);
  }

 private:
  std::string name_;
  detail::UniqueFd fd_;
  std::uint64_t size_ = 0;
};

// The fields of an ELF section header that the lookup uses.
struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
};

SectionHeader ReadSectionHeader(detail::ByteCursor& table, std::uint64_t at) {
  // Layout at `at`: name (4 bytes), type (4), flags and address (16, skipped), offset (8), size
  // (8), link (4).
  table.Seek(at, "section header");
  SectionHeader header;
  header.name = table.U32("section header");
  header.type = table.U32("section header");
  table.Bytes(16, "section header");  // flags, address
  header.offset = table.U64("section header");
  header.size = table.U64("section header");
  header.link = table.U32("section header");
  return header;
}

}  // namespace

ResourceTable ResourceTable::FromModuleFile(const std::filesystem::path& module) {
  const ModuleFile file(module);
  const std::string malformed = module.string() + ": malformed ELF file";

  // At most 64 bytes are read, so a file shorter than the header is still checked for the magic
  // and reported as "not an ELF file" instead of as out of range.
  const std::vector<std::uint8_t> elf_header =
      file.Read(0, std::min<std::uint64_t>(file.Size(), kElfHeaderSize), "the ELF header");
  constexpr std::uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
  if (elf_header.size() < sizeof kElfMagic ||
      !std::equal(std::begin(kElfMagic), std::end(kElfMagic), elf_header.begin())) {
    file.Fail("not a module (not an ELF file)");
  }
  detail::ByteCursor header(elf_header, malformed);
  header.Seek(4, "ELF header");
  const std::uint8_t elf_class = header.U8("ELF header");
  const std::uint8_t elf_data = header.U8("ELF header");
  // Byte 4 is the ELF class, where 2 means 64-bit; byte 5 is the data encoding, where 1 means
  // little-endian.
  if (elf_class != 2 || elf_data != 1) {
    file.Fail("a module for another platform (not a 64-bit little-endian ELF file)");
  }
  // Checked after the platform test, so a short file for another platform gets the platform
  // message.
  if (elf_header.size() < kElfHeaderSize) header.Fail("truncated ELF header");
  // 0x28 holds the section header table offset. 0x3A holds the entry size, followed by the section
  // count and the index of the name table.
  header.Seek(0x28, "ELF header");
  const std::uint64_t section_table_offset = header.U64("ELF header");
  header.Seek(0x3A, "ELF header");
  const std::uint16_t section_entry_size = header.U16("ELF header");
  std::uint64_t section_count = header.U16("ELF header");
  std::uint32_t names_index = header.U16("ELF header");

  const std::string no_resources =
      "the module has no embedded resources (section " + std::string(kResourceSection) + ")";
  // An offset of 0 means the file has no section header table, so it cannot hold the resource
  // section.
  if (section_table_offset == 0) file.Fail(no_resources);
  if (section_entry_size < kSectionHeaderSize) {
    header.Fail("section header entries of " + std::to_string(section_entry_size) +
                " bytes, expected at least " + std::to_string(kSectionHeaderSize));
  }
  // With many sections the real count and name-table index are kept in section 0.
  if (section_count == 0 || names_index == kSectionIndexEscape) {
    const std::vector<std::uint8_t> first =
        file.Read(section_table_offset, section_entry_size, "the section header table");
    detail::ByteCursor cursor(first, malformed);
    const SectionHeader zero = ReadSectionHeader(cursor, 0);
    if (section_count == 0) section_count = zero.size;
    if (names_index == kSectionIndexEscape) names_index = zero.link;
  }
  // Division avoids overflowing the product, and the entry size is at least 64 here. Example: in a
  // 4096-byte file with 64-byte entries, at most 64 sections pass.
  if (section_count > file.Size() / section_entry_size) {
    header.Fail("the section header table lies outside the file");
  }
  const std::vector<std::uint8_t> section_table = file.Read(
      section_table_offset, section_count * section_entry_size, "the section header table");
  detail::ByteCursor sections(section_table, malformed);
  if (names_index >= section_count) {
    header.Fail("the section name table is section " + std::to_string(names_index) + " of " +
                std::to_string(section_count));
  }
  const SectionHeader names_header =
      ReadSectionHeader(sections, std::uint64_t{names_index} * section_entry_size);
  const std::vector<std::uint8_t> names =
      file.Read(names_header.offset, names_header.size, "the section name table");

  for (std::uint64_t i = 0; i < section_count; ++i) {
    const SectionHeader section = ReadSectionHeader(sections, i * section_entry_size);
    // A name offset past the table is clamped to its end; the search then finds no terminator and
    // the section is reported as malformed.
    const auto name_begin = names.begin() + std::min<std::uint64_t>(section.name, names.size());
    const auto name_end = std::find(name_begin, names.end(), 0);
    if (name_end == names.end()) {
      header.Fail("the name of section " + std::to_string(i) +
                  " lies outside the section name table");
    }
    // Names must match exactly, so prefixes and suffixes do not count.
    if (std::string_view(reinterpret_cast<const char*>(&*name_begin),
                         static_cast<std::size_t>(name_end - name_begin)) != kResourceSection) {
      continue;
    }
    // A NOBITS section has a size but no bytes in the file.
    if (section.type == kSectionNoBits) {
      file.Fail("the resource section " + std::string(kResourceSection) + " holds no data");
    }
    const std::vector<std::uint8_t> data =
        file.Read(section.offset, section.size, "the resource section");
    // The first section with the right name decides the outcome; parse errors are reported with
    // the module path in front.
    try {
      return Parse(data);
    } catch (const ResourceError& error) {
      file.Fail(error.what());
    }
  }
  // Reached when no section has the resource section's name.
  file.Fail(no_resources);
}

}  // namespace ddc
