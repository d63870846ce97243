/*
 * Fakes the store library over the global g_fakeStore. CreateFileFileSystem makes a
 * FakeFileFileSystem whose Open records the path and read-only flag and returns the configured
 * result. For the name "IFileSystem", its QueryInterface hands out the embedded FakeItems, whose
 * OpenItem copies a configured Item into a new FakeItem. Each Release and Close bumps a counter in
 * g_fakeStore, so tests can check that every object was closed or freed exactly once.
 */
#include "plugins/common/tests/fake_store.h"

#include "base/destroy_self.h"

// All switches and counters live here and are shared by the fake objects and the tests, which
// reset it before each test.
FakeStoreState g_fakeStore;

namespace {

class FakeItem final : public pravik::CNeverDestroySelfT<FakeItem, IFileContentItem> {
 public:
  explicit FakeItem(const FakeStoreState::Item& item) : item_(item) {}
  void Release() override {
    ++g_fakeStore.itemReleases;
    // A FakeItem is created with new in OpenItem, so deleting itself in Release is how it ends.
    delete this;
  }
  int32_t GetSize() override { return static_cast<int32_t>(item_.data.size()); }
  // With dataMissing set, GetData answers null while GetSize still reports the data's length.
  const void* GetData() override { return item_.dataMissing ? nullptr : item_.data.data(); }
  const char* GetName() override { return item_.storedName.c_str(); }

 private:
  FakeStoreState::Item item_;
};

class FakeItems final : public pravik::CNeverDestroySelfT<FakeItems, IFileSystem> {
 public:
  // Only counts the call. FakeItems is a member of FakeFileFileSystem and is destroyed with it.
  void Close() override { ++g_fakeStore.closes; }
  bool OpenItem(const char* name, IFileContentItem** item) override {
    auto it = g_fakeStore.items.find(name);
    *item = it == g_fakeStore.items.end() ? nullptr : new FakeItem(it->second);
    return *item != nullptr;
  }
  void CreateEnum(IFileItemEnum** items) override { *items = nullptr; }
  bool Exists(const char* name) override { return g_fakeStore.items.count(name) != 0; }
  bool AddItem(const char*, const void*, int32_t) override { return false; }
  void Compact() override {}
  bool RemoveItem(const char*) override { return false; }
};

class FakeFileFileSystem final : public pravik::CNeverDestroySelfT<FakeFileFileSystem, IFileFileSystem> {
 public:
  bool Open(const wchar_t* path, bool readOnly) override {
    ++g_fakeStore.opens;
    g_fakeStore.lastPath = path;
    g_fakeStore.lastReadOnly = readOnly;
    return g_fakeStore.openResult;
  }
  bool Create(const wchar_t*, uint16_t) override { return false; }
  void Release() override {
    ++g_fakeStore.releases;
    delete this;
  }
  void* QueryInterface(const char* name) override {
    // Hands out items only while queryGivesItems is set and the name matches, which lets a test
    // simulate a missing item interface.
    return g_fakeStore.queryGivesItems && std::string(name) == "IFileSystem" ? &items_ : nullptr;
  }

 private:
  FakeItems items_;
};

}  // namespace

extern "C" IFileFileSystem* CreateFileFileSystem() {
  if (g_fakeStore.factoryGivesNothing) return nullptr;
  ++g_fakeStore.created;
  return new FakeFileFileSystem();
}
