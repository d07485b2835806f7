// Which folders the cleaning stage may empty. The Recent and Templates paths come from the
// registry, where anything (a failed folder move, a migration script, a roaming-profile tool,
// malware) may have left a drive root, a relative path, the profile or the Windows folder: a path
// is emptied only when it can be the user's own folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/system_folders.h"

namespace dormivo {

// An absolute path in one form: the root ("C:" with the drive letter upper-cased, or
// "\\server\share") and the folders below it, with "/" read as "\", repeated and trailing
// backslashes dropped, "." and ".." resolved (".." stops at the root) and the trailing dots and
// blanks that Windows drops from a name dropped. Nothing when the path is not of the form
// "X:\..." or "\\server\share..." (a relative path, "C:" or "C:name", "\name", a device path
// such as "\\?\..." or "\\.\..."), or when a name in it is empty once its dots and blanks are
// gone or holds a character no file name holds (< > : " | ? * or a control character). A lead
// byte of the code page and the byte after it are one character: never a separator, never one of
// the characters above, never case-folded, even when that second byte is "\" or a letter.
struct FolderPath {
  std::string root;
  std::vector<std::string> names;

  // The root and the names joined with backslashes; the bare root for a root.
  std::string Text() const;
};
std::optional<FolderPath> ParseFolderPath(const std::string& path,
                                          const platform::AnsiText& codePage);

// The folders no emptied folder may be or hold, and the Windows folder, in which it may not lie
// either; each as ParseFolderPath gives it, nothing when the system did not tell.
struct ProtectedFolders {
  std::optional<FolderPath> windows;
  std::vector<FolderPath> profiles;  // from the process's token and from USERPROFILE
  std::optional<FolderPath> executor;
  std::optional<FolderPath> current;
};

// The protected folders as the system gives them: GetWindowsDirectoryA, the profile through
// SHGetFolderPathA(CSIDL_PROFILE) and USERPROFILE, the folder of GetModuleFileNameA and
// GetCurrentDirectoryA. A "\\?\" prefix on a path the system gives is read as the path itself.
ProtectedFolders ReadProtectedFolders(platform::SystemFolders& folders,
                                      const platform::AnsiText& codePage);

// The form in which a registered folder may be emptied, or nothing when it may not: the path
// must be absolute with at least one folder below the drive root or the share, and it must not
// be the Windows folder, the profile, the executor's folder or the current folder, nor hold one
// of them, nor lie inside the Windows folder. Names are compared without regard to the case of
// the letters A to Z that stand alone (not the second byte of a double-byte character). When the
// system did not tell the Windows folder, the executor's folder, the current folder or any profile,
// no folder may be emptied.
std::optional<std::string> FolderToEmpty(const std::string& path,
                                         const ProtectedFolders& protectedFolders,
                                         const platform::AnsiText& codePage);

}  // namespace dormivo
