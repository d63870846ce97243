// update.exe: brings the installation above this program's folder up to date.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "updater/command_line.h"
#include "updater/message_loop.h"
#include "updater/task_window.h"
#include "updater/update_engine.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  ::CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  AppModule().Init(instance);

  int exitCode = 0;
  // Without the task window no download result could ever reach the engine: end with nothing done.
  if (CreateTaskWindow()) {
    const UpdaterCommandLine settings = ParseUpdaterCommandLine(commandLine ? commandLine : L"");
    CUpdateEngine& engine = CUpdateEngine::GetInstance();
    engine.SetPaths(L"../", L"../version2@update.xml", L"./tmp");
    engine.SetApps(settings.apps, settings.run);
    engine.Start();
    exitCode = RunMessageLoop();
    engine.StopDownloads();
  }

  AppModule().Term();
  ::CoUninitialize();
  return exitCode;
}
