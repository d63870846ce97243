// A store library stand-in for the wrapper's tests: CreateFileFileSystem makes an object that records what
// it is asked and counts every close and release.
#pragma once

#include "store/store_interfaces.h"

#include <map>
#include <string>

struct FakeStoreState {
  bool factoryGivesNothing = false;
  bool openResult = true;
  bool queryGivesItems = true;
  int created = 0, opens = 0, closes = 0, releases = 0, itemReleases = 0;
  bool lastReadOnly = false;
  std::wstring lastPath;
  struct Item {
    std::string storedName;
    std::string data;
    bool dataMissing = false;
  };
  std::map<std::string, Item> items;
};

// Reset before each test.
extern FakeStoreState g_fakeStore;

extern "C" IFileFileSystem* CreateFileFileSystem();
