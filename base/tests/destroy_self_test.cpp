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

// Slot 0, a range of placeholders, an operation, a single placeholder, another operation.
class IProbe {
 public:
  PRAVIK_DESTRUCTOR_SLOT;  // 0
  PRAVIK_UNUSED_SLOTS(1, 3);
  virtual int Answer() const = 0;  // 4
  PRAVIK_UNUSED_SLOTS(5, 5);
  virtual int NextAnswer() const = 0;  // 6

 protected:
  ~IProbe() = default;
};

class CProbe final : public pravik::CDestroySelfT<CProbe, IProbe> {
 public:
  explicit CProbe(int* destroyed) : destroyed_(destroyed) {}
  int Answer() const override { return 42; }
  int NextAnswer() const override { return 43; }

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
  for (int placeholder : {1, 2, 3, 5}) CallSlot<void>(probe, placeholder);
  EXPECT_EQ(CallSlot<int>(probe, 4), 42);
  EXPECT_EQ(CallSlot<int>(probe, 6), 43);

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

// Two faces, each with its own slot 0, as a peer holds them.
class IFirstFace {
 public:
  PRAVIK_DESTRUCTOR_SLOT;         // 0
  virtual int First() const = 0;  // 1

 protected:
  ~IFirstFace() = default;
};

class ISecondFace {
 public:
  PRAVIK_DESTRUCTOR_SLOT;          // 0
  virtual int Second() const = 0;  // 1

 protected:
  ~ISecondFace() = default;
};

// Reaches its face through a virtual base, so that a class deriving from it and from that face again
// still has one.
class CSharedFirstFace : public virtual IFirstFace {
 public:
  int First() const override { return 1; }

 protected:
  ~CSharedFirstFace() = default;
};

// Counts its destructor runs.
class CDestroyCounter {
 public:
  explicit CDestroyCounter(int* destroyed) : destroyed_(destroyed) {}
  ~CDestroyCounter() { ++*destroyed_; }

 private:
  int* destroyed_;
};

class CTwoFaces final : public pravik::CDestroySelfT<CTwoFaces, IFirstFace, ISecondFace> {
 public:
  explicit CTwoFaces(int* destroyed) : counter_(destroyed) {}
  int First() const override { return 1; }
  int Second() const override { return 2; }

 private:
  friend class pravik::CDestroySelfT<CTwoFaces, IFirstFace, ISecondFace>;
  ~CTwoFaces() = default;

  CDestroyCounter counter_;
};

class CFacesOverVirtualBase final
    : public pravik::CDestroySelfT<CFacesOverVirtualBase, ISecondFace, CSharedFirstFace> {
 public:
  explicit CFacesOverVirtualBase(int* destroyed) : counter_(destroyed) {}
  int Second() const override { return 2; }

 private:
  friend class pravik::CDestroySelfT<CFacesOverVirtualBase, ISecondFace, CSharedFirstFace>;
  ~CFacesOverVirtualBase() = default;

  CDestroyCounter counter_;
};

class CLastingFaces final : public pravik::CNeverDestroySelfT<CLastingFaces, IFirstFace, ISecondFace> {
 public:
  explicit CLastingFaces(int* destroyed) : counter_(destroyed) {}
  int First() const override { return 1; }
  int Second() const override { return 2; }

 private:
  CDestroyCounter counter_;
};

// One object and the face a peer holds it by: where slot 0 is called and the answer of the face's slot 1.
struct HeldObject {
  const void* object;
  const void* face;
  int answer;
};

template <class Impl>
HeldObject ByFirstFace(Impl* object) {
  return {object, static_cast<IFirstFace*>(object), 1};
}

template <class Impl>
HeldObject BySecondFace(Impl* object) {
  return {object, static_cast<ISecondFace*>(object), 2};
}

TEST(DestroySelf, EveryFaceDestroysAndFreesTheWholeObjectOnce) {
  struct Case {
    const char* name;
    HeldObject (*make)(int* destroyed);
  };
  const Case cases[] = {
      {"first face", [](int* d) { return ByFirstFace(new CTwoFaces(d)); }},
      {"second face", [](int* d) { return BySecondFace(new CTwoFaces(d)); }},
      {"virtual base face", [](int* d) { return ByFirstFace(new CFacesOverVirtualBase(d)); }},
      {"face beside the virtual base", [](int* d) { return BySecondFace(new CFacesOverVirtualBase(d)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int destroyed = 0;
    const HeldObject held = c.make(&destroyed);
    EXPECT_EQ(CallSlot<int>(held.face, 1), held.answer) << "slot 0 is one entry in each face";
    g_lastFreed = nullptr;
    EXPECT_EQ(CallSlot<void*>(held.face, 0, 1u), held.object);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(g_lastFreed, held.object) << "the whole object is freed, not the face";
  }
}

TEST(DestroySelf, AnObjectThatNeverDestroysItselfIgnoresSlotZero) {
  int destroyed = 0;
  {
    CLastingFaces lasting(&destroyed);
    for (const HeldObject& held : {ByFirstFace(&lasting), BySecondFace(&lasting)}) {
      EXPECT_EQ(CallSlot<int>(held.face, 1), held.answer);
      g_lastFreed = nullptr;
      for (unsigned int flags : {0u, 1u}) EXPECT_EQ(CallSlot<void*>(held.face, 0, flags), held.object);
      EXPECT_EQ(destroyed, 0);
      EXPECT_EQ(g_lastFreed, nullptr);
    }
  }
  EXPECT_EQ(destroyed, 1) << "its owner destroys it";
}

}  // namespace
