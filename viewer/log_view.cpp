/*
 * Handles LogView's command line: it either gives the log's path to the window layer through
 * LogViewHooks or exports the log as CSV with no window. ParseLogViewArgs decides the mode.
 * RunLogView fills in the default log path and chooses the exit code. ExportCsv reads the log and
 * writes the CSV.
 */
#include "viewer/log_view.h"

#include "app/uExecute.h"
#include "storage/file_util.h"
#include "viewer/csv.h"
#include "viewer/log_model.h"

namespace dormivo::viewer {
namespace {

// Matches exactly four characters: a leading '/' or '-' and then "csv" in any ASCII case. "-CsV"
// matches; "/csvx" and "csv" do not.
bool IsCsvSwitch(const std::string& arg) {
  if (arg.size() != 4 || (arg[0] != '/' && arg[0] != '-'))
    return false;
  for (size_t i = 1; i < 4; ++i) {
    // Only A to Z are lowered, by adding the 32 that separates ASCII capitals from small letters.
    const char lower = (arg[i] >= 'A' && arg[i] <= 'Z') ? static_cast<char>(arg[i] + 32) : arg[i];
    if (lower != "csv"[i - 1])
      return false;
  }
  return true;
}

// An argument that looks like a switch ("/x", "-x") rather than a file name. A lone "-" or "/"
// is neither and counts as a switch it does not know.
bool IsSwitch(const std::string& arg) {
  return !arg.empty() && (arg[0] == '/' || arg[0] == '-');
}

// The result keeps ok false, so callers only return it.
ParsedArgs Error(std::string text) {
  ParsedArgs parsed;
  parsed.error = std::move(text);
  return parsed;
}

}  // namespace

ParsedArgs ParseLogViewArgs(const std::vector<std::string>& args) {
  ParsedArgs parsed;
  size_t i = 0;
  // The first argument is the log's path unless it is the switch. {"/csv", "out.csv"} leaves
  // logPath empty, so the default is used.
  if (i < args.size() && !IsCsvSwitch(args[i])) {
    if (args[i].empty())
      return Error("The name of the log file is empty.");
    if (IsSwitch(args[i]))
      return Error("Unknown option \"" + args[i] + "\"; the only option is /csv <file>.");
    parsed.args.logPath = args[i++];
  }
  if (i < args.size()) {
    if (!IsCsvSwitch(args[i])) {
      return Error("Unexpected argument \"" + args[i] +
                   "\"; the command line is [<log file>] [/csv <CSV file>].");
    }
    ++i;
    // A trailing /csv, or an empty name after it, is refused.
    if (i >= args.size() || args[i].empty())
      return Error("/csv needs the name of the CSV file to write.");
    // Only a second switch is refused; {"/csv", "-x"} writes to "-x".
    if (IsCsvSwitch(args[i]))
      return Error("/csv is given twice.");
    parsed.args.exportCsv = true;
    parsed.args.csvPath = args[i++];
  }
  if (i < args.size()) {
    return Error("Unexpected argument \"" + args[i] +
                 "\"; the command line is [<log file>] [/csv <CSV file>].");
  }
  parsed.ok = true;
  return parsed;
}

std::string FolderOf(const std::string& programPath, const platform::AnsiText& codePage) {
  return ExtractFilePath(programPath, codePage);
}

int ExportCsv(platform::FileSystem& fs, const std::string& logPath, const std::string& csvPath,
              std::string* error) {
  const LogRead read = ReadLog(fs, logPath);
  // Only an unreadable log fails here. Other states go on to write whatever records the read
  // produced.
  if (read.state == LogState::kUnreadable) {
    if (error != nullptr) {
      *error = "Cannot open file \"" + fs.GetFullPathNameA(logPath) + "\". " +
               SysErrorMessage(fs, read.error);
    }
    return kExitFailed;
  }
  const WriteResult written = WriteCsvFile(fs, csvPath, read.records);
  if (!written.ok) {
    if (error != nullptr)
      *error = written.message;
    return kExitFailed;
  }
  return kExitOk;
}

int RunLogView(platform::FileSystem& fs, const std::string& programPath,
               const std::vector<std::string>& args, const LogViewHooks& hooks,
               const platform::AnsiText& codePage) {
  const ParsedArgs parsed = ParseLogViewArgs(args);
  if (!parsed.ok) {
    if (hooks.reportError)
      hooks.reportError(parsed.error);
    return kExitUsage;
  }
  // The default is resolved after parsing, so ParseLogViewArgs needs no program path.
  const std::string logPath = parsed.args.logPath.empty()
                                  ? FolderOf(programPath, codePage) + "Log.dat"
                                  : parsed.args.logPath;
  if (!parsed.args.exportCsv)
    return hooks.showWindow ? hooks.showWindow(logPath) : kExitFailed;

  std::string error;
  int code = kExitFailed;
  try {
    code = ExportCsv(fs, logPath, parsed.args.csvPath, &error);
  } catch (const std::exception& e) {
    // Out of memory for a huge log: nothing was written.
    error = e.what();
  }
  // A reason is reported for any failed export, whether it came from ExportCsv or from an
  // exception.
  if (code != kExitOk && hooks.reportError)
    hooks.reportError(error);
  return code;
}

}  // namespace dormivo::viewer
