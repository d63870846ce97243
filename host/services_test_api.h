// The test-facing side of the stand-in host's services for the shortcut plug-in: event notifications, the
// language texts, and the UI library with its root, environment, task queue, hint presenter and
// application paths. Each can be absent. Link the target `Oskenar`.
#pragma once

#include <cstdint>

#include "host/oskenar_test_api.h"

// Parts of the UI library service that can be switched off for OskenarSetUiParts.
enum OskenarUiPart : unsigned {
  kOskenarUiRoot = 1u << 0,         // the service answers GetUIRoot with the root
  kOskenarUiEnvironment = 1u << 1,  // the root answers GetEnvironment
  kOskenarUiTaskQueue = 1u << 2,    // the environment answers GetTaskQueue
  kOskenarUiHints = 1u << 3,        // the environment answers GetHintPresenter
  kOskenarUiAppPaths = 1u << 4,     // the environment answers GetAppPaths
  kOskenarUiAll = 0x1Fu,
};

// Installs fresh services under their ids ("com.pravik.plugins.IPlatformUINotificationService",
// "com.pravik.plugin.mlanguage", "com.pravik.uilib") or, with false, removes them. Installing resets the
// service's records (subscriptions, texts, tasks, hints, paths, parts: all present).
OSKENAR_TEST_API void OskenarInstallNotificationService(bool present);
OSKENAR_TEST_API void OskenarInstallLanguageService(bool present);
OSKENAR_TEST_API void OskenarInstallUiLibService(bool present);

// References held on the service installed last under the id, the kernel's own included; -1 once it is
// gone.
OSKENAR_TEST_API int OskenarShortcutServiceRefs(const char* serviceId);

// Notifications. Subscriptions live by the service's reference to each item.
OSKENAR_TEST_API int OskenarSubscriptionCount(const char* eventName);
// Calls OnNotify(param) on every item subscribed to the event; returns how many were called.
OSKENAR_TEST_API int OskenarFireEvent(const char* eventName, intptr_t param);
// Every Subscribe and Unsubscribe in order, as "+name" and "-name" joined by ";" ("-?" for an unknown
// item). Valid until the next call that changes the service.
OSKENAR_TEST_API const char* OskenarNotificationLog();
// The same log of the notification service destroyed last, readable after it is gone; valid until the next
// call of this function.
OSKENAR_TEST_API const char* OskenarFinalNotificationLog();
// Calls hook with the event's name after every Subscribe (on the subscribing thread); null removes it.
OSKENAR_TEST_API void OskenarSetSubscribeHook(void (*hook)(const char* eventName));

// Language texts; a key without a text reads as the empty text.
OSKENAR_TEST_API void OskenarSetLocalizedText(const char* key, const wchar_t* text);

// The UI library. parts is a mask of OskenarUiPart; the parts not in it answer null.
OSKENAR_TEST_API void OskenarSetUiParts(unsigned parts);
// How many times GetUIRoot was asked.
OSKENAR_TEST_API int OskenarUiRootRequests();
// What IAppPaths answers; a null path makes the operation answer null.
OSKENAR_TEST_API void OskenarSetAppPaths(const wchar_t* dataDir, const wchar_t* appDir);

// Objects of other host pieces the root and environment hand out (borrowed; null by default).
OSKENAR_TEST_API void OskenarSetMainForm(void* form);
OSKENAR_TEST_API void OskenarSetShortcutSwitch(void* shortcutSwitch);
OSKENAR_TEST_API void OskenarSetControlFactory(void* factory);

// Tasks posted to the queue (PostTask answers 1, 2, 3, ...) and not run yet. Running them runs each once,
// oldest first, and drops the queue's reference; returns how many ran.
OSKENAR_TEST_API int OskenarPendingTasks();
OSKENAR_TEST_API int OskenarRunTasks();
// Hints shown so far, oldest first; the text is valid until the next hint or OskenarClearHints.
OSKENAR_TEST_API int OskenarHintCount();
OSKENAR_TEST_API const wchar_t* OskenarHint(int index);
OSKENAR_TEST_API void OskenarClearHints();
