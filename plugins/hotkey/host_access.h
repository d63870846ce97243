// Tramble's access to the host's services. Services are fetched from the host kernel at first use and kept
// for the rest of the process; a missing service makes the feature that needs it do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "plugins/common/dll_string.h"
#include "plugins/hotkey/host_notification.h"
#include "plugins/hotkey/host_services.h"

// The notification service, fetched once (at start-up) and held with one reference until unload; or null.
Orvo::IPlatformUINotificationService* GetNotificationService();

// The language service's text for key, owned by the host; the empty text without a language service.
const wchar_t* LocalizedText(const char* key);

// The host's UI root (borrowed, not counted), or null. A null root is not cached: the next call asks again.
Orvo::UI::IUIRoot* HostUIRoot();

// Shows text as a hint at once, through the UI root's hint presenter; nothing without one.
void ShowHintNow(const std::wstring& text);

// Shows a copy of text as a hint later, when the host runs its task queue.
void PostHintText(const std::wstring& text);

// Runs task later on the host's task queue. Returns what the queue returned, or 0 when nothing was
// posted (no UI root, environment or queue); the task then never runs.
int32_t PostUiTask(std::function<void()> task);

// A new host string object holding text, with the one reference the host gave; null when the host makes
// none.
IDllStringA* CreateDllString(const std::string& text);
