// The host's string object behind CreateDllObject("IDllStringA"). Counted like every mini-COM object; the
// host library deletes it at its last release.
#pragma once

#include "plugins/common/dll_string.h"

#include <string>

namespace Oskenar {

// A new string object with the count 1 (the caller's reference), or null.
IMiniComBase* NewDllString();
// The text of an object made by NewDllString; null for null.
const char* DllStringText(IMiniComBase* object);
int LiveDllStrings();

}  // namespace Oskenar
