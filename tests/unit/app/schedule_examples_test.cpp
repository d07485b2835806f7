// The scheduling examples of the README and the task files shipped in the release, read from the
// files themselves: each command line a reader copies, with the quoting of cmd.exe, schtasks,
// PowerShell or XML undone as Windows undoes it, must give the executor exactly the intended
// action number, task text and -c by its own command-line rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "storage/uIniOption.h"
#include "tests/fakes/fake_file_system.h"

namespace dormivo {
namespace {

// A user folder with a blank in its name, so that a program path left unquoted splits.
constexpr char kLocalAppData[] = "C:\\Users\\Ann Lee\\AppData\\Local";
constexpr char kUserDomain[] = "PC";
constexpr char kUserName[] = "Ann Lee";

struct Intended {
  int32_t action;
  std::string text;
  bool notifyAndClean;
};

// The tasks the examples make, by their full name in the Task Scheduler Library.
const std::map<std::string, Intended>& IntendedTasks() {
  static const std::map<std::string, Intended> tasks = {
      {"Dormivo\\Nightly power off", {0, "Nightly power off", true}},
      {"Dormivo\\Weekly restart", {1, "Weekly restart", false}},
      {"Dormivo\\Try", {5, "Try Dormivo", false}},
  };
  return tasks;
}

// The shipped task files and the task each one holds.
const std::map<std::string, std::string>& ShippedTaskFiles() {
  static const std::map<std::string, std::string> files = {
      {"Dormivo-Nightly-PowerOff.xml", "Dormivo\\Nightly power off"},
      {"Dormivo-Weekly-Restart.xml", "Dormivo\\Weekly restart"},
  };
  return files;
}

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::filesystem::path(DORMIVO_SOURCE_DIR) / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fenced code block: its language and its lines.
struct CodeBlock {
  std::string language;
  std::vector<std::string> lines;
};

// The fenced code blocks of one README section (from its "## " heading to the next).
std::vector<CodeBlock> CodeBlocksOfSection(const std::string& readme, const std::string& title) {
  std::vector<CodeBlock> blocks;
  std::istringstream in(readme);
  std::string line;
  bool inSection = false, inCode = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!inCode && line.rfind("## ", 0) == 0) {
      inSection = line == "## " + title;
    } else if (inSection && line.rfind("```", 0) == 0) {
      inCode = !inCode;
      if (inCode)
        blocks.push_back({line.substr(3), {}});
    } else if (inSection && inCode) {
      blocks.back().lines.push_back(line);
    }
  }
  return blocks;
}

// cmd.exe at the prompt: %NAME% of a known variable is replaced (inside quotes too).
std::string ExpandPercent(const std::string& text) {
  const std::map<std::string, std::string> values = {
      {"LOCALAPPDATA", kLocalAppData}, {"USERDOMAIN", kUserDomain}, {"USERNAME", kUserName}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    const auto known =
        end == std::string::npos ? values.end() : values.find(text.substr(i + 1, end - i - 1));
    if (known == values.end()) {
      out += text[i];
      continue;
    }
    out += known->second;
    i = end;
  }
  return out;
}

// The arguments a program built with the Microsoft C runtime (schtasks.exe among them) sees:
// blanks separate outside quotes, 2n backslashes before a quote give n and the quote opens or
// closes, 2n+1 give n and a literal quote, other backslashes are literal.
std::vector<std::string> MicrosoftArgv(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size())
      return args;
    std::string arg;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      size_t slashes = 0;
      while (i < line.size() && line[i] == '\\') ++slashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      arg.append(slashes, '\\');
      if (i >= line.size())
        break;
      if (!quoted && (line[i] == ' ' || line[i] == '\t'))
        break;
      arg += line[i];
    }
    args.push_back(arg);
  }
}

// The value after a switch (case-insensitive), or empty when it is not there.
std::string SwitchValue(const std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    std::string lower = args[i];
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == name)
      return args[i + 1];
  }
  return {};
}

// PowerShell: the statements of the code lines, with variables assigned from strings and
// $env:NAME expanded; each statement as its tokens after the quoting is undone. Single quotes
// are literal ('' is one quote); in double quotes `x escapes x, "" is one quote and variables
// expand; a backslash is an ordinary character in both.
class PowerShell {
 public:
  std::vector<std::string> Tokens(const std::string& statement) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < statement.size()) {
      if (statement[i] == ' ' || statement[i] == '\t') {
        ++i;
        continue;
      }
      std::string token;
      if (statement[i] == '\'') {
        for (++i; i < statement.size(); ++i) {
          if (statement[i] == '\'' && i + 1 < statement.size() && statement[i + 1] == '\'')
            token += '\'', ++i;
          else if (statement[i] == '\'')
            break;
          else
            token += statement[i];
        }
        ++i;
      } else if (statement[i] == '"') {
        std::string raw;
        for (++i; i < statement.size(); ++i) {
          if (statement[i] == '`' && i + 1 < statement.size())
            raw += statement[++i];
          else if (statement[i] == '"' && i + 1 < statement.size() && statement[i + 1] == '"')
            raw += '"', ++i;
          else if (statement[i] == '"')
            break;
          else
            raw += statement[i];
        }
        ++i;
        token = Expand(raw);
      } else if (statement[i] == '(') {
        int depth = 0;
        for (; i < statement.size(); ++i) {
          token += statement[i];
          depth += statement[i] == '(' ? 1 : statement[i] == ')' ? -1 : 0;
          if (depth == 0) {
            ++i;
            break;
          }
        }
      } else {
        while (i < statement.size() && statement[i] != ' ' && statement[i] != '\t')
          token += statement[i++];
        if (token.size() > 1 && token[0] == '$' && variables_.count(token.substr(1)))
          token = variables_[token.substr(1)];
      }
      tokens.push_back(token);
    }
    // $name = "text" remembers the text.
    if (tokens.size() == 3 && tokens[0].size() > 1 && tokens[0][0] == '$' && tokens[1] == "=")
      variables_[tokens[0].substr(1)] = tokens[2];
    return tokens;
  }

 private:
  std::string Expand(const std::string& raw) {
    static const std::regex variable(R"(\$(env:)?([A-Za-z_][A-Za-z0-9_]*))");
    const std::map<std::string, std::string> environment = {
        {"LOCALAPPDATA", kLocalAppData}, {"USERDOMAIN", kUserDomain}, {"USERNAME", kUserName}};
    std::string out;
    auto last = raw.cbegin();
    for (std::sregex_iterator it(raw.begin(), raw.end(), variable), end; it != end; ++it) {
      out.append(last, (*it)[0].first);
      const std::string name = (*it)[2];
      if ((*it)[1].matched)
        out += environment.count(name) ? environment.at(name) : "";
      else
        out += variables_.count(name) ? variables_[name] : "";
      last = (*it)[0].second;
    }
    out.append(last, raw.cend());
    return out;
  }
  std::map<std::string, std::string> variables_;
};

// XML text with its five predefined entities replaced.
std::string XmlText(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

std::string XmlElement(const std::string& xml, const std::string& name) {
  const std::regex element("<" + name + ">([^<]*)</" + name + ">");
  std::smatch match;
  return std::regex_search(xml, match, element) ? XmlText(match[1]) : std::string();
}

// The process command line the Task Scheduler makes from an action: the program (in quotes when
// it is not quoted yet), a blank and the arguments.
std::string TaskCommandLine(std::string program, const std::string& arguments) {
  if (program.empty() || program.front() != '"')
    program = "\"" + program + "\"";
  return program + " " + arguments;
}

// What the executor makes of a command line: the action number, the task text and the flag.
void ExpectIntended(const std::string& commandLine, const std::string& task) {
  SCOPED_TRACE(commandLine);
  const auto intended = IntendedTasks().find(task);
  ASSERT_NE(intended, IntendedTasks().end()) << "no such task: " << task;
  const platform::AsciiText ascii;
  const std::string module = std::string(kLocalAppData) + "\\Programs\\Dormivo\\Notifier.exe";
  EXPECT_EQ(ParamStr(commandLine, 0, module, ascii), module);
  EXPECT_EQ(ActionIndexFromArgument(ParamStr(commandLine, 1, module, ascii)),
            intended->second.action);
  EXPECT_EQ(ParamStr(commandLine, 2, module, ascii), intended->second.text);
  EXPECT_EQ(ParamStr(commandLine, 3, module, ascii) == "-c", intended->second.notifyAndClean);
  EXPECT_EQ(ParamStr(commandLine, 4, module, ascii), "");
  // The program the line starts is the executor in the folder the examples use.
  EXPECT_EQ(commandLine.rfind("\"" + module + "\" ", 0), 0u);
}

std::string TaskName(std::string path, const std::string& name) {
  while (!path.empty() && path.front() == '\\') path.erase(0, 1);
  if (!path.empty() && path.back() != '\\')
    path += '\\';
  return path + name;
}

class ScheduleExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = CodeBlocksOfSection(ReadSource("README.md"), "Install and schedule");
    for (const CodeBlock& block : blocks_)
      lines_.insert(lines_.end(), block.lines.begin(), block.lines.end());
    ASSERT_FALSE(lines_.empty()) << "README.md has no code in \"Install and schedule\"";
  }
  std::vector<CodeBlock> blocks_;
  std::vector<std::string> lines_;
};

// The Settings.dat the executor reads from `content`.
ExecutorSettings SettingsOf(const std::string& content) {
  const std::string folder = std::string(kLocalAppData) + "\\Programs\\Dormivo\\";
  fakes::FakeFileSystem fs;
  fs.AddFolder(folder);
  fs.AddFile(folder + "Settings.dat", content);
  ExecutorSettings settings;
  const platform::AsciiText ascii;
  LoadSettings(folder, settings, fs, ascii);
  return settings;
}

void ExpectWarnedTaskSettings(const ExecutorSettings& settings) {
  EXPECT_TRUE(settings.Notify);
  EXPECT_EQ(settings.NotifyTimer, 60);
  EXPECT_TRUE(settings.Cache);
  EXPECT_TRUE(settings.History);
  EXPECT_FALSE(settings.Cookies || settings.Recycle || settings.DocList || settings.TempFolder ||
               settings.PlaySound);
  EXPECT_TRUE(settings.Force);
}

TEST_F(ScheduleExamples, SettingsExamplesGiveAWarnedTask) {
  int files = 0;
  for (const CodeBlock& block : blocks_) {
    if (block.language != "ini")
      continue;
    std::string content;
    for (const std::string& line : block.lines) content += line + "\r\n";
    SCOPED_TRACE(content);
    ExpectWarnedTaskSettings(SettingsOf(content));
    ++files;
  }
  EXPECT_EQ(files, 1);
  // The PowerShell line writes the same file: each -Value string a line, ANSI, beside the
  // executor.
  PowerShell shell;
  int written = 0;
  for (const std::string& line : lines_) {
    const std::vector<std::string> tokens = shell.Tokens(line);
    if (tokens.empty() || tokens[0] != "Set-Content")
      continue;
    SCOPED_TRACE(line);
    EXPECT_EQ(SwitchValue(tokens, "-encoding"), "Ascii");
    EXPECT_EQ(SwitchValue(tokens, "-path"),
              std::string(kLocalAppData) + "\\Programs\\Dormivo\\Settings.dat");
    const auto value = std::find(tokens.begin(), tokens.end(), "-Value");
    ASSERT_NE(value, tokens.end());
    std::string content;
    for (auto it = value + 1; it != tokens.end() && (*it)[0] != '-'; ++it) {
      if (*it != ",")
        content += (it->back() == ',' ? it->substr(0, it->size() - 1) : *it) + "\r\n";
    }
    ExpectWarnedTaskSettings(SettingsOf(content));
    ++written;
  }
  EXPECT_EQ(written, 1);
}

TEST_F(ScheduleExamples, SchtasksLinesGiveTheIntendedArguments) {
  std::map<std::string, int> made;
  for (const std::string& line : lines_) {
    if (line.rfind("schtasks ", 0) != 0)
      continue;
    SCOPED_TRACE(line);
    const std::vector<std::string> args = MicrosoftArgv(ExpandPercent(line));
    const std::string task = SwitchValue(args, "/tn");
    EXPECT_TRUE(IntendedTasks().count(task)) << "a task of no example: " << task;
    const std::string run = SwitchValue(args, "/tr");
    const std::string xml = SwitchValue(args, "/xml");
    if (!run.empty()) {
      EXPECT_LE(run.size(), 261u) << "schtasks refuses a longer /tr";
      EXPECT_NE(std::find(args.begin(), args.end(), "/it"), args.end())
          << "the task must run only while the user is logged on (/it)";
      ExpectIntended(TaskCommandLine(run, ""), task);
      made["schtasks /tr " + task]++;
    } else if (!xml.empty()) {
      const std::string file = xml.substr(xml.find_last_of('\\') + 1);
      ASSERT_TRUE(ShippedTaskFiles().count(file)) << "no shipped task file " << file;
      EXPECT_EQ(ShippedTaskFiles().at(file), task) << "the file is imported under another name";
      made["schtasks /xml " + task]++;
    }
  }
  for (const char* task : {"Dormivo\\Nightly power off", "Dormivo\\Weekly restart"}) {
    EXPECT_EQ(made["schtasks /tr " + std::string(task)], 1) << task;
    EXPECT_EQ(made["schtasks /xml " + std::string(task)], 1) << task;
  }
}

TEST_F(ScheduleExamples, PowerShellActionsGiveTheIntendedArguments) {
  PowerShell shell;
  std::string program, arguments;
  std::map<std::string, int> registered;
  for (const std::string& line : lines_) {
    const std::vector<std::string> tokens = shell.Tokens(line);
    if (tokens.size() >= 3 && tokens[2] == "New-ScheduledTaskAction") {
      program = SwitchValue(tokens, "-execute");
      arguments = SwitchValue(tokens, "-argument");
    } else if (!tokens.empty() && tokens[0] == "Register-ScheduledTask" &&
               SwitchValue(tokens, "-xml").empty()) {
      SCOPED_TRACE(line);
      const std::string task =
          TaskName(SwitchValue(tokens, "-taskpath"), SwitchValue(tokens, "-taskname"));
      ASSERT_FALSE(program.empty()) << "no action before " << task;
      EXPECT_EQ(SwitchValue(tokens, "-action"), "$action");
      ExpectIntended(TaskCommandLine(program, arguments), task);
      registered[task]++;
    }
  }
  EXPECT_EQ(registered, (std::map<std::string, int>{{"Dormivo\\Nightly power off", 1},
                                                    {"Dormivo\\Weekly restart", 1}}));
}

TEST(ScheduleTaskFiles, ShippedXmlGivesTheIntendedArguments) {
  for (const auto& [file, task] : ShippedTaskFiles()) {
    SCOPED_TRACE(file);
    const std::string xml = ReadSource("resources/tasks/" + file);
    ASSERT_FALSE(xml.empty());
    // The Task Scheduler expands environment variables in the program and its folder.
    const std::string program = ExpandPercent(XmlElement(xml, "Command"));
    ExpectIntended(TaskCommandLine(program, XmlElement(xml, "Arguments")), task);
    EXPECT_EQ(ExpandPercent(XmlElement(xml, "WorkingDirectory")) + "\\Notifier.exe", program);
    // Only while the user is logged on, on battery too, and no run made up after the computer
    // was off.
    EXPECT_EQ(XmlElement(xml, "LogonType"), "InteractiveToken");
    EXPECT_EQ(XmlElement(xml, "DisallowStartIfOnBatteries"), "false");
    EXPECT_EQ(XmlElement(xml, "StopIfGoingOnBatteries"), "false");
    EXPECT_EQ(XmlElement(xml, "StartWhenAvailable"), "false");
    // Plain ASCII, so that every importer reads the same text whatever encoding it assumes.
    for (char c : xml) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
  }
}

// The rules that undo the quoting, on lines whose outcome Windows documents.
TEST(ScheduleQuoting, UndoesEachShellsQuoting) {
  EXPECT_EQ(MicrosoftArgv(R"(a "b c" d\"e f\\"g h" i\\j)"),
            (std::vector<std::string>{"a", "b c", "d\"e", "f\\g h", "i\\\\j"}));
  EXPECT_EQ(ExpandPercent("%LOCALAPPDATA%\\x %UNKNOWN% 100%"),
            std::string(kLocalAppData) + "\\x %UNKNOWN% 100%");
  PowerShell shell;
  shell.Tokens(R"($dir = "$env:LOCALAPPDATA\P")");
  EXPECT_EQ(
      shell.Tokens(R"(x "$dir\n.exe" '0 "a b" -c' 'it''s' "say ""hi"" `"x`"" $dir)"),
      (std::vector<std::string>{"x", std::string(kLocalAppData) + "\\P\\n.exe", "0 \"a b\" -c",
                                "it's", "say \"hi\" \"x\"", std::string(kLocalAppData) + "\\P"}));
  EXPECT_EQ(XmlText("0 &quot;a &amp; b&quot; -c"), "0 \"a & b\" -c");
}

}  // namespace
}  // namespace dormivo
