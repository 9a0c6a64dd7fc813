// ComponentRegistry: the JSON file of installed components, read freely and changed under an
// exclusive lock with an atomic replace.
#include "ddc/registration.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "ddc/json_depth.hpp"
#include "unique_fd.hpp"

namespace ddc {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;  // keeps "format" first and fields in a readable order

constexpr std::string_view kFormat = "ddc-registry/1";

struct Contents {
  std::vector<ClassRegistration> classes;
  std::vector<TypeLibRegistration> typelibs;
  friend bool operator==(const Contents&, const Contents&) = default;
};

// Class ids, program ids and type library ids compare without regard to ASCII case.
bool SameId(std::string_view a, std::string_view b) {
  // Passing both ends makes std::equal compare the lengths first, so "ABC" and "abcd" differ. Only
  // the letters A to Z are folded; every other byte, including each byte of a multi-byte UTF-8
  // character, must match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The caller passes in the errno value it saved, because the close and unlink calls made before
// this throw could overwrite errno.
[[noreturn]] void CannotWrite(const fs::path& file, int error) {
  throw RegistryError("cannot write the component registry " + file.string() + ": " +
                      std::strerror(error) +
                      "; check the permissions of its directory or set DDC_REGISTRY_FILE to "
                      "another file");
}

[[noreturn]] void Malformed(const fs::path& file, const std::string& reason) {
  throw RegistryError("the component registry " + file.string() + " is malformed: " + reason +
                      "; nothing was changed (repair the file, or remove it and register the "
                      "components again)");
}

// The file's text, or nothing when there is no file yet.
std::optional<std::string> ReadText(const fs::path& file) {
  // The file is opened without O_CREAT. ENOENT turns into "no file", so a registry that has never
  // been written reads as empty instead of failing.
  detail::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    throw RegistryError("cannot read the component registry " + file.string() + ": " +
                        std::strerror(errno));
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    // A read interrupted by a signal is retried; any other error ends the read with a
    // RegistryError.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      throw RegistryError("cannot read the component registry " + file.string() + ": " +
                          std::strerror(errno));
    }
    // A return of 0 marks end of file, and the text gathered so far is returned.
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Returns object[key] as a string. A missing key gives the fallback when one is passed; a present
// key that is not a string is malformed even when there is a fallback. The message names the
// place, e.g. "classes[2].progid is missing or not a string".
std::string Field(const fs::path& file, const Json& object, const char* key,
                  const std::string& where, const char* fallback = nullptr) {
  auto it = object.find(key);
  // An empty fallback "" is still a non-null pointer, so a missing "typelib" reads as empty while
  // a missing "clsid" is an error.
  if (it == object.end() && fallback) return fallback;
  if (it == object.end() || !it->is_string()) {
    Malformed(file, where + "." + key + " is missing or not a string");
  }
  return it->get<std::string>();
}

const Json& List(const fs::path& file, const Json& document, const char* key) {
  // The static empty array keeps the returned reference valid after the call. A missing key reads
  // as no entries, but a key that is present and not an array is malformed.
  static const Json kEmpty = Json::array();
  auto it = document.find(key);
  if (it == document.end()) return kEmpty;
  if (!it->is_array()) Malformed(file, "\"" + std::string(key) + "\" is not an array");
  return *it;
}

// Missing file gives empty Contents. Otherwise it parses with the depth-limited parser, checks
// that the top level is an object carrying exactly kFormat, then builds the entries in file order.
// Every problem ends in Malformed, so callers never see half-loaded contents.
Contents Load(const fs::path& file) {
  const std::optional<std::string> text = ReadText(file);
  if (!text) return {};
  Json document;
  try {
    document = ddc::ParseJsonWithin(*text);
  } catch (const ddc::JsonTooDeep& error) {
    Malformed(file, std::string("not a registry: ") + error.what());
  } catch (const Json::exception& error) {
    std::string_view reason = error.what();
    if (auto tag_end = reason.find("] "); tag_end != reason.npos) {
      reason.remove_prefix(tag_end + 2);  // "[json.exception.parse_error.101] "
    }
    Malformed(file, "not valid JSON (" + std::string(reason) + ")");
  }
  if (!document.is_object()) Malformed(file, "the top level is not a JSON object");
  auto format = document.find("format");
  if (format == document.end() || !format->is_string()) {
    Malformed(file, "it has no \"format\" tag");
  }
  if (format->get<std::string>() != kFormat) {
    Malformed(file, "its format is \"" + format->get<std::string>() + "\", expected \"" +
                        std::string(kFormat) + "\"");
  }

  Contents contents;
  const Json& classes = List(file, document, "classes");
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const std::string where = "classes[" + std::to_string(i) + "]";
    if (!classes[i].is_object()) Malformed(file, where + " is not an object");
    // A braced initializer is evaluated left to right, so the first missing field in clsid,
    // progid, module order is the one reported. "threading" defaults to "Apartment" and "typelib"
    // to empty.
    contents.classes.push_back({Field(file, classes[i], "clsid", where),
                                Field(file, classes[i], "progid", where),
                                Field(file, classes[i], "module", where),
                                Field(file, classes[i], "threading", where, "Apartment"),
                                Field(file, classes[i], "typelib", where, "")});
  }
  const Json& typelibs = List(file, document, "typelibs");
  for (std::size_t i = 0; i < typelibs.size(); ++i) {
    const std::string where = "typelibs[" + std::to_string(i) + "]";
    if (!typelibs[i].is_object()) Malformed(file, where + " is not an object");
    contents.typelibs.push_back({Field(file, typelibs[i], "id", where),
                                 Field(file, typelibs[i], "name", where, ""),
                                 Field(file, typelibs[i], "version", where, ""),
                                 Field(file, typelibs[i], "module", where)});
  }
  return contents;
}

// Every field is written, defaults included, and both arrays are always present, so a file that is
// loaded and rewritten spells out all its values. ordered_json keeps this insertion order; dump(2)
// indents by two spaces.
std::string Serialize(const fs::path& file, const Contents& contents) {
  Json document = Json::object();
  document["format"] = kFormat;
  document["classes"] = Json::array();
  for (const ClassRegistration& c : contents.classes) {
    document["classes"].push_back({{"clsid", c.clsid},
                                   {"progid", c.progid},
                                   {"module", c.module},
                                   {"threading", c.threading},
                                   {"typelib", c.typelib}});
  }
  document["typelibs"] = Json::array();
  for (const TypeLibRegistration& t : contents.typelibs) {
    document["typelibs"].push_back(
        {{"id", t.id}, {"name", t.name}, {"version", t.version}, {"module", t.module}});
  }
  try {
    // By default nlohmann's dump throws type_error on a string that is not valid UTF-8. This
    // happens before any file is opened, so the registry stays untouched.
    return document.dump(2) + "\n";
  } catch (const Json::type_error&) {
    throw RegistryError("cannot write the component registry " + file.string() +
                        ": an id, name or module path is not valid UTF-8; nothing was changed");
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may store fewer bytes than asked, so the loop resumes at `done`. On failure errno is
    // left as set for the caller's fail handler.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Readers never take the lock: they see the old file or the new one, never a partial write.
void ReplaceFile(const fs::path& file, const fs::path& directory, const std::string& text) {
  // The name is the registry path plus ".tmp.<pid>", e.g. "registry.json.tmp.4242". It sits in the
  // same directory, so the rename below stays within one file system.
  fs::path temporary = file;
  temporary += ".tmp." + std::to_string(::getpid());
  // O_TRUNC empties any leftover file with the same name before writing.
  detail::UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out) CannotWrite(file, errno);
  // errno is saved first, because Close and unlink can change it. The temporary is removed and the
  // original registry is left exactly as it was.
  auto fail = [&] {
    const int error = errno;
    out.Close();
    ::unlink(temporary.c_str());
    CannotWrite(file, error);
  };
  // The data is synced before the rename, so the name never points at unwritten bytes. Close's
  // result is checked because some write errors only show up at close. Short-circuiting skips the
  // later steps after the first failure.
  if (!WriteAll(out.Get(), text) || ::fsync(out.Get()) != 0 || out.Close() != 0) fail();
  // rename swaps the new file in place of the old one atomically, which is what lets readers skip
  // the lock.
  if (::rename(temporary.c_str(), file.c_str()) != 0) fail();
  // Makes the rename itself durable. Some file systems cannot sync a directory; the new file is
  // in place either way, so a failure here is not reported.
  detail::UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.Get());
}

// Applies change to the current contents under the registry's lock and writes the result.
template <class Change>
void Modify(const fs::path& file, Change change) {
  // A bare file name such as "registry.json" has no parent, so "." is used, both for creating
  // directories and for the directory sync.
  const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code error;
  // create_directories does not report an error when the directory already exists.
  fs::create_directories(directory, error);
  if (error) {
    throw RegistryError("cannot create the directory " + directory.string() +
                        " of the component registry " + file.string() + ": " + error.message() +
                        "; set DDC_REGISTRY_FILE to a file in a writable directory");
  }
  // The lock sits on a separate file because the registry itself is replaced by rename; a lock on
  // the registry would stay on the old inode.
  fs::path lock_path = file;
  lock_path += ".lock";
  detail::UniqueFd lock;
  for (;;) {
    // Each pass opens the path again, since it may now name a new file. Assigning a new descriptor
    // to `lock` closes the old one and releases its lock.
    lock = detail::UniqueFd(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) CannotWrite(file, errno);
    // flock blocks until this process holds the lock exclusively; an interrupted wait is retried.
    while (::flock(lock.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) CannotWrite(file, errno);
    }
    // The holder before us removed the file as it let go: a lock on that file keeps nobody
    // out, so it counts only while the path still names it.
    struct stat locked {};
    struct stat named {};
    // The lock counts only when the locked descriptor and the path have the same device and inode.
    // If stat fails because the path was removed, or the ids differ, the loop tries again.
    if (::fstat(lock.Get(), &locked) == 0 && ::stat(lock_path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      break;
    }
  }
  // Removed while still held (destroyed before `lock`), so that no lock file stays behind.
  struct RemoveOnExit {
    const fs::path& path;
    ~RemoveOnExit() { ::unlink(path.c_str()); }
  } remove_lock{lock_path};
  // Read again under the lock: another process may have changed the file since we last looked.
  const Contents before = Load(file);
  Contents after = before;
  change(after);
  // An unchanged result writes nothing, e.g. unregistering an id that is not listed. The directory
  // and lock file were still created above.
  if (after == before) return;
  ReplaceFile(file, directory, Serialize(file, after));
}

// Replaces the entries that match item (keeping the position of the first) or appends it.
template <class T, class Match>
void Upsert(std::vector<T>& list, const T& item, Match match) {
  // Example: with list [A(clsid 1), B(progid p), C] and an item matching both A and B, A is
  // overwritten in place and B is removed, giving [item, C].
  auto first = std::find_if(list.begin(), list.end(), match);
  if (first == list.end()) {
    list.push_back(item);
    return;
  }
  *first = item;
  // The removal starts after `first`, so the slot just overwritten is never tested or erased.
  list.erase(std::remove_if(std::next(first), list.end(), match), list.end());
}

const char* Environment(const char* name) {
  // An empty value is treated the same as an unset one, so DDC_REGISTRY_FILE="" falls through to
  // XDG_CONFIG_HOME and then HOME.
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path ComponentRegistry::DefaultLocation() {
  // DDC_REGISTRY_FILE is used as given. The other two locations both end in ddc/registry.json,
  // under $XDG_CONFIG_HOME or under $HOME/.config.
  if (const char* file = Environment("DDC_REGISTRY_FILE")) return file;
  if (const char* config = Environment("XDG_CONFIG_HOME")) {
    return fs::path(config) / "ddc" / "registry.json";
  }
  if (const char* home = Environment("HOME")) {
    return fs::path(home) / ".config" / "ddc" / "registry.json";
  }
  throw RegistryError(
      "cannot locate the component registry: none of DDC_REGISTRY_FILE, XDG_CONFIG_HOME and "
      "HOME is set; set DDC_REGISTRY_FILE to the registry file");
}

ComponentRegistry::ComponentRegistry(std::filesystem::path file) : file_(std::move(file)) {}

std::vector<ClassRegistration> ComponentRegistry::Classes() const {
  // Each query reads the file again, so it sees the latest replace made by any process, at the
  // cost of a full parse per call.
  return Load(file_).classes;
}

std::vector<TypeLibRegistration> ComponentRegistry::TypeLibs() const {
  return Load(file_).typelibs;
}

std::optional<ClassRegistration> ComponentRegistry::FindProgId(const std::string& progid) const {
  // The range-for keeps the temporary Contents alive for the whole loop, so moving `c` out is
  // valid. The first match in file order is returned, comparing program ids without ASCII case.
  for (ClassRegistration& c : Load(file_).classes) {
    if (SameId(c.progid, progid)) return std::move(c);
  }
  return std::nullopt;
}

void ComponentRegistry::Register(const std::vector<ClassRegistration>& classes,
                                 const std::vector<TypeLibRegistration>& typelibs) {
  // All entries are checked before Modify, so a single bad entry rejects the whole batch without
  // creating the directory, taking the lock or touching the file.
  for (const ClassRegistration& c : classes) {
    const std::string which =
        "cannot register class " + (c.progid.empty() ? c.clsid : "'" + c.progid + "'") + ": ";
    if (c.clsid.empty()) throw RegistryError(which + "its class id is empty");
    if (c.progid.empty()) throw RegistryError(which + "its program id is empty");
    if (c.module.empty()) throw RegistryError(which + "its module path is empty");
  }
  for (const TypeLibRegistration& t : typelibs) {
    if (t.id.empty()) {
      throw RegistryError("cannot register type library '" + t.name + "': its id is empty");
    }
  }
  Modify(file_, [&](Contents& contents) {
    for (const ClassRegistration& c : classes) {
      Upsert(contents.classes, c, [&](const ClassRegistration& e) {
        // An existing entry sharing either the class id or the program id is replaced. Later items
        // in the same batch also override earlier ones that match them.
        return SameId(e.clsid, c.clsid) || SameId(e.progid, c.progid);
      });
    }
    for (const TypeLibRegistration& t : typelibs) {
      Upsert(contents.typelibs, t,
             [&](const TypeLibRegistration& e) { return SameId(e.id, t.id); });
    }
  });
}

void ComponentRegistry::Unregister(const std::vector<std::string>& clsids,
                                   const std::vector<std::string>& typelibs) {
  // Ids are compared without ASCII case. Ids that are not registered are ignored rather than
  // reported.
  auto listed = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& x) { return SameId(x, id); });
  };
  Modify(file_, [&](Contents& contents) {
    // Classes are removed by class id only; their program ids play no part here.
    std::erase_if(contents.classes,
                  [&](const ClassRegistration& c) { return listed(clsids, c.clsid); });
    std::erase_if(contents.typelibs,
                  [&](const TypeLibRegistration& t) { return listed(typelibs, t.id); });
  });
}

}  // namespace ddc
