// The counting base as a peer sees it: every operation reached by its slot in the table of operations.
#include "plugins/common/mini_com.h"

#include <gtest/gtest.h>

#include "host/raw_slot_call.h"
#include "plugins/common/singleton_support.h"

namespace {

// Counts destructor runs, so a test can see exactly when the release reaching zero deleted the
// object.
struct Tracker {
  int destroyed = 0;
};

// A test interface whose own operation is expected at slot 4, right after the counting base's
// slots.
class ITestIface : public IMiniComBase {
 public:
  virtual int Answer() = 0;  // 4
 protected:
  // The protected destructor forbids delete through the interface pointer, so the object ends only
  // through its count.
  ~ITestIface() = default;
};

class CTestImpl : public CBaseMiniComImplT<CTestImpl, ITestIface> {
 public:
  explicit CTestImpl(Tracker* tracker) : tracker_(tracker) {}
  ~CTestImpl() { ++tracker_->destroyed; }
  int Answer() override { return 42; }

 private:
  Tracker* tracker_;
};

TEST(MiniCom, CountsAndDeletesAtZeroThroughSlots) {
  Tracker tracker;
  // The object is created with new because the release that reaches zero deletes it. The count
  // starts at 0 and no reference is taken yet.
  ITestIface* object = new CTestImpl(&tracker);
  EXPECT_EQ(CallSlot<int>(object, 4), 42) << "own operations start at slot 4";
  EXPECT_EQ(SlotAddRef(object), 1) << "a new object starts at 0";
  EXPECT_EQ(SlotAddRef(object), 2);
  EXPECT_EQ(SlotRelease(object), 1);
  EXPECT_EQ(tracker.destroyed, 0);
  EXPECT_EQ(SlotRelease(object), 0);
  EXPECT_EQ(tracker.destroyed, 1) << "the release that reaches 0 deletes through the class";
}

TEST(MiniCom, QueryInterfaceAlwaysAnswersFalse) {
  Tracker tracker;
  auto* object = new CTestImpl(&tracker);
  // Each pair goes in as the two 32-bit arguments of the QueryInterface slot. Every pair,
  // including extreme values, must get false.
  const int32_t args[][2] = {{0, 0}, {1, 2}, {-1, 0x7fffffff}};
  for (const auto& a : args) EXPECT_FALSE(SlotQueryInterface(object, a[0], a[1]));
  // This AddRef then Release takes the count from 0 to 1 and back to 0, which deletes the object,
  // so the tracker shows 1.
  SlotAddRef(object);
  SlotRelease(object);
  EXPECT_EQ(tracker.destroyed, 1);
}

TEST(MiniCom, HandedOverObjectSurvivesTheMakersRelease) {
  Tracker tracker;
  auto* object = new CTestImpl(&tracker);
  // A direct virtual call and a slot call must reach the same counter: 1 from here, 2 after the
  // slot AddRef.
  object->AddRef();                  // the maker's reference
  EXPECT_EQ(SlotAddRef(object), 2);  // the receiver keeps its own
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(tracker.destroyed, 0);
  EXPECT_EQ(SlotRelease(object), 0);
  EXPECT_EQ(tracker.destroyed, 1);
}

struct Counted : CSingletonSupportT<Counted> {
  int value = 0;
};

TEST(SingletonSupport, GivesOneInstance) {
  Counted::GetInstance().value = 5;
  // Both calls must give the same address, and the value set just before must still be there.
  EXPECT_EQ(&Counted::GetInstance(), &Counted::GetInstance());
  EXPECT_EQ(Counted::GetInstance().value, 5);
}

}  // namespace
