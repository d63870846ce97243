// The stand-in UI library service and the process-wide UI objects behind it: root, environment, task
// queue, hint presenter and application paths. Those live as long as the process: slot 0 never destroys
// them.
#include <deque>

#include "base/destroy_self.h"
#include "host/raw_slot_call.h"
#include "host/services_objects.h"
#include "host/services_test_api.h"

namespace Oskenar {

// Keeps no data of its own: posting goes into the shared UI state, and its one instance is a
// member of that state.
class TaskQueue : public pravik::CNeverDestroySelfT<TaskQueue> {
 public:
  virtual int32_t PostTask(void* task);  // 1
};

class HintPresenter : public pravik::CNeverDestroySelfT<HintPresenter> {
 public:
  PRAVIK_UNUSED_SLOTS(1, 7);
  virtual void ShowHint(const wchar_t* text);  // 8
};

class AppPaths : public pravik::CNeverDestroySelfT<AppPaths> {
 public:
  PRAVIK_UNUSED_SLOTS(1, 1);
  virtual const wchar_t* GetDataDir();  // 2
  PRAVIK_UNUSED_SLOTS(3, 3);
  virtual const wchar_t* GetAppDir();  // 4
};

// The task queue, hint presenter and app paths follow the parts mask; the control factory is
// answered regardless of it.
class UiEnvironment : public pravik::CNeverDestroySelfT<UiEnvironment> {
 public:
  PRAVIK_UNUSED_SLOTS(1, 3);
  virtual TaskQueue* GetTaskQueue();  // 4
  PRAVIK_UNUSED_SLOTS(5, 5);
  virtual void* GetControlFactory();  // 6
  PRAVIK_UNUSED_SLOTS(7, 9);
  virtual HintPresenter* GetHintPresenter();  // 10
  PRAVIK_UNUSED_SLOTS(11, 13);
  virtual AppPaths* GetAppPaths();  // 14
};

// The environment follows the parts mask; the main form and shortcut switch are whatever the test
// set, null after a reset.
class UiRoot : public pravik::CNeverDestroySelfT<UiRoot> {
 public:
  PRAVIK_UNUSED_SLOTS(1, 7);
  virtual UiEnvironment* GetEnvironment();  // 8
  PRAVIK_UNUSED_SLOTS(9, 10);
  virtual void* GetMainForm();  // 11
  PRAVIK_UNUSED_SLOTS(12, 18);
  virtual void* GetShortcutSwitch();  // 19
};

namespace {

// Every mutable UI value behind one mutex, together with the five UI objects, so each pointer
// handed to a plug-in points into this one block.
struct UiState {
  std::mutex lock;
  unsigned parts = kOskenarUiAll;
  int rootRequests = 0;
  bool hasDataDir = false;
  bool hasAppDir = false;
  std::wstring dataDir;
  std::wstring appDir;
  void* mainForm = nullptr;
  void* shortcutSwitch = nullptr;
  void* controlFactory = nullptr;
  std::deque<void*> tasks;  // one reference held on each
  // Counts each accepted PostTask since the last reset and is what PostTask returns, so numbers
  // are not reused when tasks run.
  int32_t postedTasks = 0;
  std::vector<std::wstring> hints;

  TaskQueue queue;
  HintPresenter presenter;
  AppPaths paths;
  UiEnvironment environment;
  UiRoot root;
};

// Never destroyed: a plug-in may keep the root until it unloads, after the host's statics are gone.
UiState& State() {
  static UiState* state = new UiState();
  return *state;
}

bool Has(unsigned part) {
  std::lock_guard<std::mutex> hold(State().lock);
  return (State().parts & part) != 0;
}

std::atomic<UiLibService*> g_uiLib{nullptr};

}  // namespace

int32_t TaskQueue::PostTask(void* task) {
  if (task == nullptr) return 0;
  // The reference is taken before the entry is queued; a null task is refused with 0 and leaves
  // the count unchanged.
  SlotAddRef(task);
  std::lock_guard<std::mutex> hold(State().lock);
  State().tasks.push_back(task);
  return ++State().postedTasks;
}

void HintPresenter::ShowHint(const wchar_t* text) {
  std::lock_guard<std::mutex> hold(State().lock);
  // A null text is kept as the empty text, so the hint count still grows by one.
  State().hints.emplace_back(text != nullptr ? text : L"");
}

const wchar_t* AppPaths::GetDataDir() {
  std::lock_guard<std::mutex> hold(State().lock);
  // Null unless a data dir was set; the pointer is into state that SetAppPaths or ResetUi rewrite.
  return State().hasDataDir ? State().dataDir.c_str() : nullptr;
}

const wchar_t* AppPaths::GetAppDir() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().hasAppDir ? State().appDir.c_str() : nullptr;
}

TaskQueue* UiEnvironment::GetTaskQueue() { return Has(kOskenarUiTaskQueue) ? &State().queue : nullptr; }

void* UiEnvironment::GetControlFactory() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().controlFactory;
}

HintPresenter* UiEnvironment::GetHintPresenter() {
  return Has(kOskenarUiHints) ? &State().presenter : nullptr;
}

AppPaths* UiEnvironment::GetAppPaths() { return Has(kOskenarUiAppPaths) ? &State().paths : nullptr; }

UiEnvironment* UiRoot::GetEnvironment() {
  return Has(kOskenarUiEnvironment) ? &State().environment : nullptr;
}

void* UiRoot::GetMainForm() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().mainForm;
}

void* UiRoot::GetShortcutSwitch() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().shortcutSwitch;
}

UiLibService::UiLibService() { g_uiLib = this; }

UiLibService::~UiLibService() {
  UiLibService* self = this;
  // Clears the current pointer only if it still names this object, so destroying an older service
  // leaves a newer one current.
  g_uiLib.compare_exchange_strong(self, nullptr);
}

UiLibService* UiLibService::Current() { return g_uiLib; }

UiRoot* UiLibService::GetUIRoot() {
  {
    std::lock_guard<std::mutex> hold(State().lock);
    // Every request is counted, also those answered with null while the root part is off.
    ++State().rootRequests;
  }
  return Has(kOskenarUiRoot) ? &State().root : nullptr;
}

void ResetUi() {
  // Tasks a former test left are dropped unrun; their plug-in must still be loaded.
  std::deque<void*> stale;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    // Swapped out under the lock and released after it, since a release can run the task's
    // destructor in the plug-in.
    stale.swap(State().tasks);
  }
  for (void* task : stale) SlotRelease(task);
  std::lock_guard<std::mutex> hold(State().lock);
  UiState& s = State();
  // Everything but the tasks, emptied above, goes back to its defaults: all parts present, no
  // paths, objects or hints, and task numbering from 1 again.
  s.parts = kOskenarUiAll;
  s.rootRequests = 0;
  s.hasDataDir = s.hasAppDir = false;
  s.dataDir.clear();
  s.appDir.clear();
  s.mainForm = s.shortcutSwitch = s.controlFactory = nullptr;
  s.postedTasks = 0;
  s.hints.clear();
}

void SetUiParts(unsigned parts) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().parts = parts;
}

int UiRootRequests() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().rootRequests;
}

void SetAppPaths(const wchar_t* dataDir, const wchar_t* appDir) {
  std::lock_guard<std::mutex> hold(State().lock);
  // Presence is kept apart from the text, so an empty path answers an empty string while a null
  // path answers null.
  State().hasDataDir = dataDir != nullptr;
  State().dataDir = dataDir != nullptr ? dataDir : L"";
  State().hasAppDir = appDir != nullptr;
  State().appDir = appDir != nullptr ? appDir : L"";
}

void SetMainForm(void* form) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().mainForm = form;
}

void SetShortcutSwitch(void* shortcutSwitch) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().shortcutSwitch = shortcutSwitch;
}

void SetControlFactory(void* factory) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().controlFactory = factory;
}

int PendingTasks() {
  std::lock_guard<std::mutex> hold(State().lock);
  return static_cast<int>(State().tasks.size());
}

int RunTasks() {
  int ran = 0;
  // Pops one task at a time until the queue is empty, so tasks posted while running run in the
  // same call: two queued tasks where the first posts a third return 3.
  for (;;) {
    void* task = nullptr;
    {
      std::lock_guard<std::mutex> hold(State().lock);
      if (State().tasks.empty()) break;
      task = State().tasks.front();
      State().tasks.pop_front();
    }
    // Outside the lock: a task may post another or show a hint.
    CallSlot<void>(task, 4);
    // Drops the queue's reference only after the call, so the task stays alive while it runs.
    SlotRelease(task);
    ++ran;
  }
  return ran;
}

int HintCount() {
  std::lock_guard<std::mutex> hold(State().lock);
  return static_cast<int>(State().hints.size());
}

const wchar_t* Hint(int index) {
  std::lock_guard<std::mutex> hold(State().lock);
  // Null for a negative index or one past the last hint.
  if (index < 0 || index >= static_cast<int>(State().hints.size())) return nullptr;
  return State().hints[index].c_str();
}

void ClearHints() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().hints.clear();
}

}  // namespace Oskenar
