#include "cleaning/shell_folder_rule.h"

#include <cstring>

#include "platform/win_constants.h"

namespace dormivo {
namespace {

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i]))
      return false;
  }
  return true;
}

// Whether `outer` is `inner` or one of the folders above it.
bool Holds(const FolderPath& outer, const FolderPath& inner) {
  if (!SameName(outer.root, inner.root) || outer.names.size() > inner.names.size())
    return false;
  for (size_t i = 0; i < outer.names.size(); ++i) {
    if (!SameName(outer.names[i], inner.names[i]))
      return false;
  }
  return true;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The names between separators from `from` on; empty names (repeated or trailing separators)
// are left out.
std::vector<std::string> SplitNames(const std::string& path, size_t from) {
  std::vector<std::string> names;
  std::string name;
  for (size_t i = from; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!name.empty())
        names.push_back(name);
      name.clear();
    } else {
      name += path[i];
    }
  }
  return names;
}

bool HoldsForbiddenCharacter(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c) != nullptr)
      return true;
  }
  return false;
}

// A path the system gives may carry the "\\?\" prefix that lifts the length limit.
std::string WithoutLongPathPrefix(const std::string& path) {
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0)
    return "\\\\" + path.substr(8);
  if (path.compare(0, 4, "\\\\?\\") == 0)
    return path.substr(4);
  return path;
}

std::optional<FolderPath> FromSystem(const std::string& path) {
  return ParseFolderPath(WithoutLongPathPrefix(path));
}

}  // namespace

std::string FolderPath::Text() const {
  std::string text = root;
  for (const std::string& name : names) text += "\\" + name;
  return text;
}

std::optional<FolderPath> ParseFolderPath(const std::string& path) {
  FolderPath result;
  std::vector<std::string> names;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\...: both given, and no device path ("\\?\", "\\.\").
    names = SplitNames(path, 2);
    const size_t serverEnd = path.find_first_of("\\/", 2);
    if (serverEnd == 2 || names.size() < 2 || names[0] == "?" || names[0] == ".")
      return std::nullopt;
    const size_t shareEnd = path.find_first_of("\\/", serverEnd + 1);
    if (shareEnd == serverEnd + 1)
      return std::nullopt;
    if (HoldsForbiddenCharacter(names[0]) || HoldsForbiddenCharacter(names[1]))
      return std::nullopt;
    result.root = "\\\\" + names[0] + "\\" + names[1];
    names.erase(names.begin(), names.begin() + 2);
  } else if (path.size() >= 3 &&
             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
             path[1] == ':' && IsSeparator(path[2])) {
    result.root = std::string(1, static_cast<char>(path[0] & ~0x20)) + ":";
    names = SplitNames(path, 3);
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
    // Windows drops the trailing dots and blanks of a name: "Windows. " is "Windows".
    name.erase(name.find_last_not_of(". ") + 1);
    if (name.empty() || HoldsForbiddenCharacter(name))
      return std::nullopt;
    result.names.push_back(name);
  }
  return result;
}

ProtectedFolders ReadProtectedFolders(platform::SystemFolders& folders) {
  ProtectedFolders result;
  result.windows = FromSystem(folders.GetWindowsDirectoryA());
  std::string profile;
  if (folders.SHGetFolderPathA(0, win::kCsidlProfile, 0, win::kShgfpTypeCurrent, &profile) >= 0) {
    if (auto parsed = FromSystem(profile))
      result.profiles.push_back(*parsed);
  }
  if (auto parsed = FromSystem(folders.GetEnvironmentVariableA("USERPROFILE")))
    result.profiles.push_back(*parsed);
  // The executor's folder is its path without the last name.
  result.executor = FromSystem(folders.GetModuleFileNameA());
  if (result.executor && !result.executor->names.empty())
    result.executor->names.pop_back();
  else
    result.executor.reset();
  result.current = FromSystem(folders.GetCurrentDirectoryA());
  return result;
}

std::optional<std::string> FolderToEmpty(const std::string& path,
                                         const ProtectedFolders& protectedFolders) {
  const std::optional<FolderPath> folder = ParseFolderPath(path);
  if (!folder || folder->names.empty())
    return std::nullopt;  // not absolute, or a drive root or share root
  const ProtectedFolders& p = protectedFolders;
  if (!p.windows || !p.executor || !p.current || p.profiles.empty())
    return std::nullopt;  // what it must be compared with is not known
  std::vector<FolderPath> neverHeld = {*p.windows, *p.executor, *p.current};
  neverHeld.insert(neverHeld.end(), p.profiles.begin(), p.profiles.end());
  for (const FolderPath& kept : neverHeld) {
    if (Holds(*folder, kept))
      return std::nullopt;
  }
  if (Holds(*p.windows, *folder))
    return std::nullopt;
  return folder->Text();
}

}  // namespace dormivo
