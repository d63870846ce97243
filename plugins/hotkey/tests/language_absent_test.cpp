// Without a language service at the first use, every localised text is empty for the rest of the process.
#include <gtest/gtest.h>

#include "host/services_test_api.h"
#include "plugins/hotkey/host_access.h"

namespace {

TEST(LanguageAbsentTest, EveryTextIsEmpty) {
  OskenarInstallLanguageService(false);
  EXPECT_STREQ(L"", LocalizedText("hotkey.title"));
  // Fetched once: a service installed later is not asked.
  OskenarInstallLanguageService(true);
  OskenarSetLocalizedText("hotkey.title", L"Shortcuts");
  EXPECT_STREQ(L"", LocalizedText("hotkey.title"));
  EXPECT_EQ(1, OskenarServiceRequestCount("com.pravik.plugin.mlanguage"));
  OskenarClearServices();
}

}  // namespace
