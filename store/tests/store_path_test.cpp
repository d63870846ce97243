#include "store/store_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the last at sign splits; whether there was one at all tells "x@" (an empty item name) from "x".
TEST(StoreEntryPath, SplitsAtTheLastAtSignAndTellsWhetherThereWasOne) {
  const struct {
    const wchar_t* path;
    const wchar_t* store;
    const wchar_t* item;
    bool hasAtSign;
  } cases[] = {
      {L"C:\\a@b\\rules.fs@rules.json", L"C:\\a@b\\rules.fs", L"rules.json", true},
      {L"rules.fs@", L"rules.fs", L"", true},
      {L"..\\version2@update.xml", L"..\\version2", L"update.xml", true},
      {L"@rules.json", L"", L"rules.json", true},
      {L"rules.fs", L"rules.fs", L"", false},
      {L"", L"", L"", false},
  };
  for (const auto& c : cases) {
    const StoreEntryPath split = StoreEntryPath::Split(c.path);
    const std::string shown = std::filesystem::path(c.path).string();
    EXPECT_EQ(split.storePath, c.store) << shown;
    EXPECT_EQ(split.itemName, c.item) << shown;
    EXPECT_EQ(split.hasAtSign, c.hasAtSign) << shown;
  }
}

}  // namespace
