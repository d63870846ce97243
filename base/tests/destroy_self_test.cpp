// Slot 0 and the placeholder slots as a peer sees them: each operation reached by its index in the table.
#include "base/destroy_self.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "testsupport/raw_slot_call.h"

// Records the memory handed back to the global deallocation, to see whether slot 0 freed the object. Kept
// out of line, so that the compiler does not pair the free with the new expressions of the tests.
namespace {
const void* g_lastFreed = nullptr;
}  // namespace

__attribute__((noinline)) void operator delete(void* memory) noexcept {
  g_lastFreed = memory;
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

// Slot 0, two placeholders, then an operation of its own.
class IProbe {
 public:
  PRAVIK_DESTRUCTOR_SLOT;          // 0
  PRAVIK_UNUSED_SLOT(1);           // 1
  PRAVIK_UNUSED_SLOT(2);           // 2
  virtual int Answer() const = 0;  // 3

 protected:
  ~IProbe() = default;
};

class CProbe final : public pravik::CDestroySelfT<CProbe, IProbe> {
 public:
  explicit CProbe(int* destroyed) : destroyed_(destroyed) {}
  int Answer() const override { return 42; }

 private:
  friend class pravik::CDestroySelfT<CProbe, IProbe>;
  ~CProbe() { ++*destroyed_; }

  int* destroyed_;
};

// No interface of its own: slot 0 comes first, then the class's own operations.
class CPlainProbe : public pravik::CDestroySelfT<CPlainProbe> {
 public:
  explicit CPlainProbe(int* destroyed) : destroyed_(destroyed) {}
  ~CPlainProbe() { ++*destroyed_; }
  virtual int Answer() const { return 7; }  // 1

 private:
  int* destroyed_;
};

TEST(DestroySelf, OwnOperationsStandBehindSlotZeroAndThePlaceholders) {
  int destroyed = 0;
  CProbe* probe = new CProbe(&destroyed);
  CallSlot<void>(probe, 1);
  CallSlot<void>(probe, 2);
  EXPECT_EQ(CallSlot<int>(probe, 3), 42);

  CPlainProbe* plain = new CPlainProbe(&destroyed);
  EXPECT_EQ(CallSlot<int>(plain, 1), 7);

  EXPECT_EQ(destroyed, 0) << "placeholders do nothing";
  probe->DestroySelf(1);
  plain->DestroySelf(1);
  EXPECT_EQ(destroyed, 2);
}

TEST(DestroySelf, FlagBitZeroFreesTheMemory) {
  int destroyed = 0;
  CProbe* probe = new CProbe(&destroyed);
  const auto address = reinterpret_cast<uintptr_t>(probe);
  g_lastFreed = nullptr;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CallSlot<void*>(probe, 0, 1u)), address);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(g_lastFreed), address);
}

TEST(DestroySelf, WithoutTheFlagOnlyTheDestructorRuns) {
  int destroyed = 0;
  alignas(CPlainProbe) unsigned char storage[sizeof(CPlainProbe)];
  CPlainProbe* plain = new (storage) CPlainProbe(&destroyed);
  g_lastFreed = nullptr;
  EXPECT_EQ(CallSlot<void*>(plain, 0, 0u), static_cast<void*>(plain));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(g_lastFreed, nullptr) << "memory the caller owns is left alone";
}

}  // namespace
