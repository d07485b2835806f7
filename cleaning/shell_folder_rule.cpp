#include "cleaning/shell_folder_rule.h"

#include <cstring>

#include "platform/win_constants.h"

namespace dormivo {
namespace {

// How many bytes the character at `at` takes: two for a lead byte of the code page with a byte
// after it, whatever that byte is ("\", "/", a letter, "|"), one for any other byte.
size_t CharLength(const std::string& text, size_t at, const platform::AnsiText& codePage) {
  return codePage.IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2
                                                                                               : 1;
}

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two names are the same apart from the case of the single-byte letters A to Z; a
// double-byte character matches only itself, byte for byte.
bool SameName(const std::string& a, const std::string& b, const platform::AnsiText& codePage) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size();) {
    const size_t length = CharLength(a, i, codePage);
    if (length == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1])
        return false;
    } else if (FoldCase(a[i]) != FoldCase(b[i])) {
      return false;
    }
    i += length;
  }
  return true;
}

// Whether `outer` is `inner` or one of the folders above it.
bool Holds(const FolderPath& outer, const FolderPath& inner, const platform::AnsiText& codePage) {
  if (!SameName(outer.root, inner.root, codePage) || outer.names.size() > inner.names.size())
    return false;
  for (size_t i = 0; i < outer.names.size(); ++i) {
    if (!SameName(outer.names[i], inner.names[i], codePage))
      return false;
  }
  return true;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Where the next separator is from `from` on, stepping over double-byte characters whole;
// npos when there is none.
size_t NextSeparator(const std::string& path, size_t from, const platform::AnsiText& codePage) {
  for (size_t i = from; i < path.size(); i += CharLength(path, i, codePage)) {
    if (IsSeparator(path[i]))
      return i;
  }
  return std::string::npos;
}

// The names between separators from `from` on; empty names (repeated or trailing separators)
// are left out.
std::vector<std::string> SplitNames(const std::string& path, size_t from,
                                    const platform::AnsiText& codePage) {
  std::vector<std::string> names;
  while (from <= path.size()) {
    size_t end = NextSeparator(path, from, codePage);
    if (end == std::string::npos)
      end = path.size();
    if (end > from)
      names.push_back(path.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

bool HoldsForbiddenCharacter(const std::string& name, const platform::AnsiText& codePage) {
  for (size_t i = 0; i < name.size();) {
    const size_t length = CharLength(name, i, codePage);
    if (length == 1 &&
        (static_cast<unsigned char>(name[i]) < 32 || std::strchr("<>:\"|?*", name[i]) != nullptr))
      return true;
    i += length;
  }
  return false;
}

// Windows drops the trailing dots and blanks of a name: "Windows. " is "Windows". The second
// byte of a double-byte character is never one of them.
void DropTrailingDotsAndBlanks(std::string& name, const platform::AnsiText& codePage) {
  size_t end = 0;
  for (size_t i = 0; i < name.size();) {
    const size_t length = CharLength(name, i, codePage);
    if (length == 2 || (name[i] != '.' && name[i] != ' '))
      end = i + length;
    i += length;
  }
  name.erase(end);
}

// A path the system gives may carry the "\\?\" prefix that lifts the length limit.
std::string WithoutLongPathPrefix(const std::string& path) {
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0)
    return "\\\\" + path.substr(8);
  if (path.compare(0, 4, "\\\\?\\") == 0)
    return path.substr(4);
  return path;
}

std::optional<FolderPath> FromSystem(const std::string& path, const platform::AnsiText& codePage) {
  return ParseFolderPath(WithoutLongPathPrefix(path), codePage);
}

}  // namespace

std::string FolderPath::Text() const {
  std::string text = root;
  for (const std::string& name : names) text += "\\" + name;
  return text;
}

std::optional<FolderPath> ParseFolderPath(const std::string& path,
                                          const platform::AnsiText& codePage) {
  FolderPath result;
  std::vector<std::string> names;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\...: both given, and no device path ("\\?\", "\\.\").
    names = SplitNames(path, 2, codePage);
    const size_t serverEnd = NextSeparator(path, 2, codePage);
    if (serverEnd == 2 || names.size() < 2 || names[0] == "?" || names[0] == ".")
      return std::nullopt;
    const size_t shareEnd = NextSeparator(path, serverEnd + 1, codePage);
    if (shareEnd == serverEnd + 1)
      return std::nullopt;
    if (HoldsForbiddenCharacter(names[0], codePage) || HoldsForbiddenCharacter(names[1], codePage))
      return std::nullopt;
    result.root = "\\\\" + names[0] + "\\" + names[1];
    names.erase(names.begin(), names.begin() + 2);
  } else if (path.size() >= 3 &&
             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
             path[1] == ':' && IsSeparator(path[2])) {
    result.root = std::string(1, static_cast<char>(path[0] & ~0x20)) + ":";
    names = SplitNames(path, 3, codePage);
  } else {
    return std::nullopt;
  }
  for (std::string name : names) {
    if (name == ".")
      continue;
    if (name == "..") {
      if (!result.names.empty())
        result.names.pop_back();
      continue;
    }
    DropTrailingDotsAndBlanks(name, codePage);
    if (name.empty() || HoldsForbiddenCharacter(name, codePage))
      return std::nullopt;
    result.names.push_back(name);
  }
  return result;
}

ProtectedFolders ReadProtectedFolders(platform::SystemFolders& folders,
                                      const platform::AnsiText& codePage) {
  ProtectedFolders result;
  result.windows = FromSystem(folders.GetWindowsDirectoryA(), codePage);
  std::string profile;
  if (folders.SHGetFolderPathA(0, win::kCsidlProfile, 0, win::kShgfpTypeCurrent, &profile) >= 0) {
    if (auto parsed = FromSystem(profile, codePage))
      result.profiles.push_back(*parsed);
  }
  if (auto parsed = FromSystem(folders.GetEnvironmentVariableA("USERPROFILE"), codePage))
    result.profiles.push_back(*parsed);
  // The executor's folder is its path without the last name.
  result.executor = FromSystem(folders.GetModuleFileNameA(), codePage);
  if (result.executor && !result.executor->names.empty())
    result.executor->names.pop_back();
  else
    result.executor.reset();
  result.current = FromSystem(folders.GetCurrentDirectoryA(), codePage);
  return result;
}

std::optional<std::string> FolderToEmpty(const std::string& path,
                                         const ProtectedFolders& protectedFolders,
                                         const platform::AnsiText& codePage) {
  const std::optional<FolderPath> folder = ParseFolderPath(path, codePage);
  if (!folder || folder->names.empty())
    return std::nullopt;  // not absolute, or a drive root or share root
  const ProtectedFolders& p = protectedFolders;
  if (!p.windows || !p.executor || !p.current || p.profiles.empty())
    return std::nullopt;  // what it must be compared with is not known
  std::vector<FolderPath> neverHeld = {*p.windows, *p.executor, *p.current};
  neverHeld.insert(neverHeld.end(), p.profiles.begin(), p.profiles.end());
  for (const FolderPath& kept : neverHeld) {
    if (Holds(*folder, kept, codePage))
      return std::nullopt;
  }
  if (Holds(*p.windows, *folder, codePage))
    return std::nullopt;
  return folder->Text();
}

}  // namespace dormivo
