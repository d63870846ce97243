// The host services and UI objects that Tramble reaches through the host kernel. Counted services derive
// from the mini-COM base; the UI root, its environment and what the environment hands out are plain
// interfaces whose pointers are borrowed. Slots count the destructor as one entry, and slots this
// library never calls are placeholders (see base/slots.h).
#pragma once

#include <cstdint>

#include "base/slots.h"
#include "plugins/common/mini_com.h"

namespace Orvo {
namespace UI {

class INativeForm;      // the host's form (settings form code)
class IShortcutSwitch;  // turns the host's own shortcuts on and off (settings page code)
class IControlFactory;  // makes controls from layout files (key cell code)

}  // namespace UI

namespace Services {

// A unit of work the plug-in posts to the host's task queue.
class IAyncTask : public IMiniComBase {
 public:
  virtual void Run() = 0;  // 4

 protected:
  ~IAyncTask() = default;
};

// The queue takes its own reference to the task before PostTask returns, runs it later on the UI thread
// and then releases it. The result is handed back uninterpreted.
class ITaskQueue {
 public:
  PRAVIK_DESTRUCTOR_SLOT;                         // 0
  virtual int32_t PostTask(IAyncTask* task) = 0;  // 1

 protected:
  ~ITaskQueue() = default;
};

// Service "com.pravik.plugin.mlanguage". The returned text belongs to the host.
class ILanguageService : public IMiniComBase {
 public:
  virtual const wchar_t* GetLocalizedText(const char* key) = 0;  // 4

 protected:
  ~ILanguageService() = default;
};

}  // namespace Services

namespace UI {

class IUIRoot;

// Service "com.pravik.uilib".
class IUILibService : public IMiniComBase {
 public:
  PRAVIK_UNUSED_SLOTS(4, 4);
  virtual IUIRoot* GetUIRoot() = 0;  // 5

 protected:
  ~IUILibService() = default;
};

class IHintPresenter {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 7);
  virtual void ShowHint(const wchar_t* text) = 0;  // 8

 protected:
  ~IHintPresenter() = default;
};

// The host's folders. The returned paths stay owned by the host and are copied at once.
class IAppPaths {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 1);
  virtual const wchar_t* GetDataDir() = 0;  // 2: per-user data
  PRAVIK_UNUSED_SLOTS(3, 3);
  virtual const wchar_t* GetAppDir() = 0;  // 4: the client's application folder

 protected:
  ~IAppPaths() = default;
};

class IUIEnvironment {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 3);
  virtual Services::ITaskQueue* GetTaskQueue() = 0;  // 4
  PRAVIK_UNUSED_SLOTS(5, 5);
  virtual IControlFactory* GetControlFactory() = 0;  // 6
  PRAVIK_UNUSED_SLOTS(7, 9);
  virtual IHintPresenter* GetHintPresenter() = 0;  // 10
  PRAVIK_UNUSED_SLOTS(11, 13);
  virtual IAppPaths* GetAppPaths() = 0;  // 14

 protected:
  ~IUIEnvironment() = default;
};

class IUIRoot {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 7);
  virtual IUIEnvironment* GetEnvironment() = 0;  // 8
  PRAVIK_UNUSED_SLOTS(9, 10);
  virtual INativeForm* GetMainForm() = 0;  // 11
  PRAVIK_UNUSED_SLOTS(12, 18);
  virtual IShortcutSwitch* GetShortcutSwitch() = 0;  // 19: or null

 protected:
  ~IUIRoot() = default;
};

}  // namespace UI
}  // namespace Orvo
