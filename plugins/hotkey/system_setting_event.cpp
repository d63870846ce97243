// The "core.ui.systemsetting" handler: hands the host's settings form to the shortcut settings form.
#include "plugins/hotkey/plugin_runtime.h"
#include "plugins/hotkey/system_setting_form.h"

void OnSystemSettingForm(intptr_t param) {
  // An event without a form has nothing to build on.
  if (param == 0) return;
  // The returned reference is dropped at once: the settings form keeps itself alive until its window goes.
  Vesko::UI::CreateSystemSettingForm(reinterpret_cast<Orvo::UI::INativeForm*>(param));
}
