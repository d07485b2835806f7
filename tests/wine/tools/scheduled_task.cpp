// Reads a registered task back through the Task Scheduler's COM interface (ITaskService), as
// Windows keeps it, and starts its action as the Task Scheduler would.
//   scheduled_task.exe show <task path>
//       prints the task's first action: "command=", "arguments=" and "folder=" lines, each as
//       registered (environment variables not yet expanded)
//   scheduled_task.exe settings <task path>
//       prints the task's description and the settings a scheduled power action depends on, as
//       the Task Scheduler read them from the registered task ("name=value" lines)
//   scheduled_task.exe xml <task path>
//       prints the task's XML as the Task Scheduler gives it back
//   scheduled_task.exe run <task path>
//       asks the Task Scheduler to run the task now (IRegisteredTask::Run); prints its result
//   scheduled_task.exe install <task path> <task file> <Notifier.exe> <Settings.dat>
//       copies the two files into the folder of the action's command (environment variables
//       expanded, the folder made when missing), removes a Log.dat there, and prints "log=" with
//       the host's path of the Log.dat the task will write
//   scheduled_task.exe start <task path> <task file>
//       starts the action's command with exactly its arguments in its folder, as
//       "<command>" <arguments>, and waits for the process; prints its exit code
// The action is the registered task's, read through IExecAction. Where the Task Scheduler gives
// no actions (Wine 8 neither reads a definition's actions nor keeps them when it registers a
// task), install and start take it from <task file>, the XML that was registered, and say so.
// Exit code 0 when it did what was asked, 1 when a step failed (which is printed), 2 on a bad
// command line.
#include <windows.h>

#include <taskschd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Text of a BSTR in the ANSI code page; empty for a null BSTR.
std::string Narrow(BSTR text) {
  if (!text)
    return {};
  const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(length > 0 ? length : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), length, nullptr, nullptr);
  result.resize(std::strlen(result.c_str()));
  return result;
}

std::wstring Wide(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring result(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, result.data(), length);
  result.resize(std::wcslen(result.c_str()));
  return result;
}

std::string Expanded(const std::string& text) {
  char buffer[4096] = "";
  const DWORD length = ExpandEnvironmentStringsA(text.c_str(), buffer, sizeof buffer);
  return length == 0 || length > sizeof buffer ? std::string() : std::string(buffer);
}

int Fail(const char* step, HRESULT result) {
  std::printf("FAIL %s: 0x%08lx\n", step, static_cast<unsigned long>(result));
  return 1;
}

// Releases a COM interface at the end of its scope.
template <typename T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p)
      p->Release();
  }
};

// Frees a BSTR at the end of its scope.
struct HeldText {
  BSTR p = nullptr;
  ~HeldText() { SysFreeString(p); }
};

struct Action {
  std::string command, arguments, folder;
};

class Scheduler {
 public:
  HRESULT Connect() {
    HRESULT hr = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskService, reinterpret_cast<void**>(&service_.p));
    if (FAILED(hr))
      return hr;
    VARIANT none;
    VariantInit(&none);
    return service_.p->Connect(none, none, none, none);
  }

  // The registered task of a path such as "\Dormivo\Nightly power off".
  HRESULT Open(const char* path, IRegisteredTask** task) {
    Held<ITaskFolder> root;
    BSTR top = SysAllocString(L"\\");
    HRESULT hr = service_.p->GetFolder(top, &root.p);
    SysFreeString(top);
    if (FAILED(hr))
      return hr;
    BSTR name = SysAllocString(Wide(path).c_str());
    hr = root.p->GetTask(name, task);
    SysFreeString(name);
    return hr;
  }

 private:
  Held<ITaskService> service_;
};

HRESULT FirstExecAction(IRegisteredTask* task, Action* action);

// The text of the first element of that name in the actions of a task's XML, its entities
// replaced.
std::string ElementText(const std::string& xml, const std::string& name) {
  const size_t actions = xml.find("<Actions");
  const size_t start = xml.find("<" + name + ">", actions == std::string::npos ? 0 : actions);
  const size_t end = xml.find("</" + name + ">");
  if (start == std::string::npos || end == std::string::npos || end < start)
    return {};
  std::string text = xml.substr(start + name.size() + 2, end - start - name.size() - 2);
  const char* entities[][2] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& entity : entities) {
    for (size_t at = text.find(entity[0]); at != std::string::npos;
         at = text.find(entity[0], at + 1)) {
      text.replace(at, std::strlen(entity[0]), entity[1]);
    }
  }
  return text;
}

// The first action from the XML the Task Scheduler keeps for the task (IRegisteredTask::get_Xml).
HRESULT FirstActionFromXml(IRegisteredTask* task, Action* action) {
  HeldText xml;
  const HRESULT hr = task->get_Xml(&xml.p);
  if (FAILED(hr))
    return hr;
  const std::string text = Narrow(xml.p);
  *action = {ElementText(text, "Command"), ElementText(text, "Arguments"),
             ElementText(text, "WorkingDirectory")};
  return action->command.empty() ? E_FAIL : S_OK;
}

// The first action as the registered task's definition holds it (IExecAction), or its XML as
// the Task Scheduler gives it back; failing both, from the file that was registered.
HRESULT FirstAction(IRegisteredTask* task, const char* file, Action* action) {
  HRESULT hr = FirstExecAction(task, action);
  if (SUCCEEDED(hr)) {
    std::printf("via=IExecAction\n");
    return hr;
  }
  const HRESULT byDefinition = hr;
  if (SUCCEEDED(hr = FirstActionFromXml(task, action))) {
    std::printf("via=IRegisteredTask::get_Xml\n");
    return hr;
  }
  if (!file)
    return byDefinition;
  std::printf("via=the task file (the Task Scheduler gave no action: 0x%08lx, 0x%08lx)\n",
              static_cast<unsigned long>(byDefinition), static_cast<unsigned long>(hr));
  HANDLE in = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE)
    return HRESULT_FROM_WIN32(GetLastError());
  std::string text(GetFileSize(in, nullptr), '\0');
  DWORD got = 0;
  const BOOL read = ReadFile(in, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(in);
  if (!read || got != text.size())
    return E_FAIL;
  *action = {ElementText(text, "Command"), ElementText(text, "Arguments"),
             ElementText(text, "WorkingDirectory")};
  return action->command.empty() ? E_FAIL : S_OK;
}

// The description and the settings of the registered task that a scheduled power action
// depends on.
HRESULT PrintSettings(IRegisteredTask* task) {
  Held<ITaskDefinition> definition;
  HRESULT hr = task->get_Definition(&definition.p);
  if (FAILED(hr))
    return hr;
  Held<IRegistrationInfo> info;
  HeldText description;
  if (SUCCEEDED(definition.p->get_RegistrationInfo(&info.p)) &&
      SUCCEEDED(info.p->get_Description(&description.p))) {
    std::printf("description=%s\n", Narrow(description.p).c_str());
  }
  Held<ITaskSettings> settings;
  if (FAILED(hr = definition.p->get_Settings(&settings.p)))
    return hr;
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (SUCCEEDED(settings.p->get_DisallowStartIfOnBatteries(&flag)))
    std::printf("DisallowStartIfOnBatteries=%d\n", flag ? 1 : 0);
  if (SUCCEEDED(settings.p->get_StopIfGoingOnBatteries(&flag)))
    std::printf("StopIfGoingOnBatteries=%d\n", flag ? 1 : 0);
  if (SUCCEEDED(settings.p->get_StartWhenAvailable(&flag)))
    std::printf("StartWhenAvailable=%d\n", flag ? 1 : 0);
  if (SUCCEEDED(settings.p->get_WakeToRun(&flag)))
    std::printf("WakeToRun=%d\n", flag ? 1 : 0);
  if (SUCCEEDED(settings.p->get_Enabled(&flag)))
    std::printf("Enabled=%d\n", flag ? 1 : 0);
  TASK_INSTANCES_POLICY policy = TASK_INSTANCES_PARALLEL;
  if (SUCCEEDED(settings.p->get_MultipleInstances(&policy)))
    std::printf("MultipleInstances=%d\n", static_cast<int>(policy));
  HeldText limit;
  if (SUCCEEDED(settings.p->get_ExecutionTimeLimit(&limit.p)))
    std::printf("ExecutionTimeLimit=%s\n", Narrow(limit.p).c_str());
  return S_OK;
}

HRESULT FirstExecAction(IRegisteredTask* task, Action* action) {
  Held<ITaskDefinition> definition;
  HRESULT hr = task->get_Definition(&definition.p);
  if (FAILED(hr))
    return hr;
  Held<IActionCollection> actions;
  if (FAILED(hr = definition.p->get_Actions(&actions.p)))
    return hr;
  LONG count = 0;
  if (FAILED(hr = actions.p->get_Count(&count)))
    return hr;
  if (count < 1)
    return E_FAIL;
  Held<IAction> first;
  if (FAILED(hr = actions.p->get_Item(1, &first.p)))
    return hr;
  Held<IExecAction> exec;
  if (FAILED(hr = first.p->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&exec.p))))
    return hr;
  HeldText command, arguments, folder;
  if (FAILED(hr = exec.p->get_Path(&command.p)) ||
      FAILED(hr = exec.p->get_Arguments(&arguments.p)) ||
      FAILED(hr = exec.p->get_WorkingDirectory(&folder.p))) {
    return hr;
  }
  *action = {Narrow(command.p), Narrow(arguments.p), Narrow(folder.p)};
  return S_OK;
}

// The host's path for a Windows path (Wine's wine_get_unix_file_name).
std::string UnixPath(const std::string& windowsPath) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixFileName)
    return {};
  char* name = unixFileName(Wide(windowsPath.c_str()).c_str());
  if (!name)
    return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

int Install(const Action& action, const char* program, const char* settings) {
  const std::string command = Expanded(action.command);
  const size_t slash = command.find_last_of('\\');
  if (command.empty() || slash == std::string::npos)
    return Fail("the action's command has no folder", E_FAIL);
  const std::string folder = command.substr(0, slash + 1);
  // Each folder of the path from the drive on.
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return Fail(("making " + part).c_str(), HRESULT_FROM_WIN32(GetLastError()));
  }
  if (!CopyFileA(program, command.c_str(), FALSE))
    return Fail("copying the program", HRESULT_FROM_WIN32(GetLastError()));
  if (!CopyFileA(settings, (folder + "Settings.dat").c_str(), FALSE))
    return Fail("copying Settings.dat", HRESULT_FROM_WIN32(GetLastError()));
  if (!DeleteFileA((folder + "Log.dat").c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    return Fail("removing Log.dat", HRESULT_FROM_WIN32(GetLastError()));
  std::printf("log=%s\n", UnixPath(folder + "Log.dat").c_str());
  return 0;
}

int Start(const Action& action) {
  // The Task Scheduler starts the command, quoted, followed by the arguments as registered.
  std::string line = "\"" + Expanded(action.command) + "\" " + action.arguments;
  const std::string folder = Expanded(action.folder);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::printf("started=%s\n", line.c_str());
  std::fflush(stdout);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return Fail("starting the action", HRESULT_FROM_WIN32(GetLastError()));
  }
  WaitForSingleObject(process.hProcess, 120000);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  std::printf("exit=%lu\n", static_cast<unsigned long>(code));
  return 0;
}

int Main(int argc, char** argv) {
  if (argc < 3)
    return 2;
  const std::string verb = argv[1];
  Scheduler scheduler;
  HRESULT hr = scheduler.Connect();
  if (FAILED(hr))
    return Fail("connecting to the Task Scheduler", hr);
  Held<IRegisteredTask> task;
  if (FAILED(hr = scheduler.Open(argv[2], &task.p)))
    return Fail("opening the task", hr);
  if (verb == "run") {
    VARIANT none;
    VariantInit(&none);
    Held<IRunningTask> running;
    hr = task.p->Run(none, &running.p);
    std::printf("run=0x%08lx\n", static_cast<unsigned long>(hr));
    return FAILED(hr) ? 1 : 0;
  }
  if (verb == "xml") {
    HeldText xml;
    if (FAILED(hr = task.p->get_Xml(&xml.p)))
      return Fail("reading the task's XML", hr);
    std::printf("%s\n", Narrow(xml.p).c_str());
    return 0;
  }
  if (verb == "settings")
    return FAILED(hr = PrintSettings(task.p)) ? Fail("reading the task's settings", hr) : 0;
  const char* file = (verb == "install" || verb == "start") && argc > 3 ? argv[3] : nullptr;
  Action action;
  if (FAILED(hr = FirstAction(task.p, file, &action)))
    return Fail("reading the task's first action", hr);
  if (verb == "show") {
    std::printf("command=%s\narguments=%s\nfolder=%s\n", action.command.c_str(),
                action.arguments.c_str(), action.folder.c_str());
    return 0;
  }
  if (verb == "install" && argc == 6)
    return Install(action, argv[4], argv[5]);
  if (verb == "start" && argc == 4)
    return Start(action);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return 1;
  const int code = Main(argc, argv);
  std::fflush(stdout);
  CoUninitialize();
  return code;
}
