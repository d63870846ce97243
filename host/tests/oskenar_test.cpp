// The stand-in host as plug-ins and tests meet it: the kernel reached by ordinal and called by slot, the
// string object, and the test-facing exports.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/oskenar_test_api.h"
#include "host/raw_slot_call.h"
#include "plugins/common/mini_com.h"

namespace {

// Counts CountedObject destructions. Each test sets it to 0 before the step it checks.
int g_destroyed = 0;

class CountedObject : public CBaseMiniComImplT<CountedObject, IMiniComBase> {
 public:
  ~CountedObject() { ++g_destroyed; }
};

// Two factories for registration: one builds an object whose destruction is counted, and the other
// yields null, so creating through its id fails.
IMiniComBase* MakeCounted() { return new CountedObject(); }
IMiniComBase* MakeNothing() { return nullptr; }

template <class Fn>
Fn OskenarOrdinal(int ordinal) {
  // GetModuleHandleW only finds a module already loaded in the process. The export is looked up by
  // ordinal, not by name, and is cast to the caller's function type unchecked.
  HMODULE module = GetModuleHandleW(L"Oskenar.dll");
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

// Ordinal 1 gives the kernel object. The tests then call it by raw slot index.
void* Kernel() { return OskenarOrdinal<void* (*)()>(1)(); }

TEST(OskenarKernel, KeepsFactoriesByIdThroughSlotOne) {
  void* kernel = Kernel();
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(kernel, Kernel()) << "one kernel per process";

  EXPECT_EQ(OskenarFindFactory("test.kernel.a"), nullptr);
  CallSlot<bool>(kernel, 1, "test.kernel.a", &MakeNothing);
  // Registering under the same id twice keeps the second factory and brings the registration count
  // to 2.
  CallSlot<bool>(kernel, 1, "test.kernel.a", &MakeCounted);  // a repeated id replaces the factory
  EXPECT_EQ(OskenarFindFactory("test.kernel.a"), &MakeCounted);
  EXPECT_EQ(OskenarRegistrationCount("test.kernel.a"), 2);
  EXPECT_EQ(OskenarRegistrationCount("test.kernel.unknown"), 0);

  g_destroyed = 0;
  IMiniComBase* object = OskenarCreatePlugin("test.kernel.a");
  ASSERT_NE(object, nullptr);
  // Release returns the new count. 0 means the object was freed, which g_destroyed confirms by
  // reaching 1.
  EXPECT_EQ(OskenarReleaseObject(object), 0) << "the host held the only reference";
  EXPECT_EQ(g_destroyed, 1);

  // An id whose factory yields null makes creation return null, the same as an id that was never
  // registered.
  CallSlot<bool>(kernel, 1, "test.kernel.none", &MakeNothing);
  EXPECT_EQ(OskenarCreatePlugin("test.kernel.none"), nullptr);
  EXPECT_EQ(OskenarCreatePlugin("test.kernel.unknown"), nullptr);
}

TEST(OskenarKernel, AnswersServicesByIdThroughSlotSeven) {
  void* kernel = Kernel();
  g_destroyed = 0;
  auto* service = new CountedObject();
  // OskenarSetService adds the host's own reference on top of this one, so the test's Release
  // later leaves 1.
  service->AddRef();  // the test's own reference

  EXPECT_EQ(CallSlot<void*>(kernel, 7, "test.service"), nullptr);
  OskenarSetService("test.service", service);
  EXPECT_EQ(CallSlot<void*>(kernel, 7, "test.service"), service);
  EXPECT_EQ(CallSlot<void*>(kernel, 7, "test.other"), nullptr);
  // Both lookups of "test.service" count, including the one made before the service was set, which
  // gives 2.
  EXPECT_EQ(OskenarServiceRequestCount("test.service"), 2);

  EXPECT_EQ(service->Release(), 1) << "the host keeps its own reference";
  OskenarSetService("test.service", nullptr);
  EXPECT_EQ(g_destroyed, 1) << "removing the service drops the host's reference";
  EXPECT_EQ(CallSlot<void*>(kernel, 7, "test.service"), nullptr);

  // The host holds the only reference, so clearing the services frees the object and brings the
  // count to 2.
  OskenarSetService("test.kept", new CountedObject());
  OskenarClearServices();
  EXPECT_EQ(g_destroyed, 2);
}

TEST(OskenarDllObject, MakesCountedStringObjectsOnlyForTheirName) {
  // Ordinal 2 creates an object by interface name. Only "IDllStringA" gives one; null and other
  // names give null.
  auto create = OskenarOrdinal<IMiniComBase* (*)(const char*)>(2);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create("IUnknownThing"), nullptr);
  EXPECT_EQ(create(nullptr), nullptr);

  const int before = OskenarLiveDllStrings();
  IMiniComBase* text = create("IDllStringA");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(OskenarLiveDllStrings(), before + 1);
  // Four bytes with an embedded NUL show that the length is kept. Slot 5 stores the data with its
  // length, the text read stops at "ab", and slot 4 gives back all four bytes.
  const std::string data("ab\0c", 4);
  CallSlot<bool>(text, 5, data.data(), static_cast<int>(data.size()));
  EXPECT_EQ(std::string(OskenarDllStringText(text), 2), "ab");
  EXPECT_EQ(std::string(CallSlot<const char*>(text, 4), 4), data);
  EXPECT_FALSE(SlotQueryInterface(text, 0, 0));
  // A count of 0 means the string object was freed, so the live count returns to its value before
  // creation.
  EXPECT_EQ(SlotRelease(text), 0) << "the caller owned the only reference";
  EXPECT_EQ(OskenarLiveDllStrings(), before);
}

}  // namespace
