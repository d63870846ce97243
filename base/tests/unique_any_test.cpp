// The owner's rules, watched through traits that record every close.
#include "base/unique_any.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

std::vector<int> g_closed;

// -1 owns nothing; every other value, 0 included, is a resource. Each close fails and so sets the thread's
// last error, as CloseHandle does for a handle that is no longer valid.
struct RecordingTraits {
  using Type = int;
  static Type Invalid() noexcept { return -1; }
  static void Close(Type value) noexcept {
    g_closed.push_back(value);
    ::SetLastError(ERROR_INVALID_HANDLE);
  }
};

using Owner = pravik::UniqueAny<RecordingTraits>;
using Closed = std::vector<int>;

class UniqueAnyTest : public ::testing::Test {
 protected:
  void SetUp() override { g_closed.clear(); }
};

TEST_F(UniqueAnyTest, ClosesWhatItHoldsOnceWhenDestroyed) {
  {
    Owner owner(7);
    Owner zero(0);
    EXPECT_TRUE(owner);
    EXPECT_TRUE(zero) << "only the traits' invalid value stands for none";
    EXPECT_EQ(owner.get(), 7);
    EXPECT_EQ(g_closed, Closed{});
  }
  EXPECT_EQ(g_closed, (Closed{0, 7}));
}

TEST_F(UniqueAnyTest, NeverClosesTheInvalidValue) {
  {
    Owner empty;
    Owner invalid(-1);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(empty.get(), -1);
    invalid.reset();
    empty.reset(-1);
    empty = std::move(invalid);
  }
  EXPECT_EQ(g_closed, Closed{});
}

TEST_F(UniqueAnyTest, ReleaseHandsTheValueOverWithoutClosing) {
  {
    Owner owner(7);
    EXPECT_EQ(owner.release(), 7);
    EXPECT_FALSE(owner);
    EXPECT_EQ(owner.release(), -1) << "a second release has nothing to give";
  }
  EXPECT_EQ(g_closed, Closed{});
}

TEST_F(UniqueAnyTest, ResetClosesTheOldValueAndKeepsTheNew) {
  Owner owner(1);
  owner.reset(2);
  EXPECT_EQ(g_closed, Closed{1});
  EXPECT_EQ(owner.get(), 2);
  owner.reset();
  EXPECT_EQ(g_closed, (Closed{1, 2}));
  EXPECT_FALSE(owner);
  owner.reset();
  EXPECT_EQ(g_closed, (Closed{1, 2})) << "resetting an empty owner closes nothing";
}

TEST_F(UniqueAnyTest, MovingHandsOverAndTheTargetClosesWhatItHeld) {
  {
    Owner source(1);
    Owner target(2);
    target = std::move(source);
    EXPECT_EQ(g_closed, Closed{2});
    EXPECT_EQ(target.get(), 1);
    EXPECT_FALSE(source);

    Owner built(std::move(target));
    EXPECT_EQ(built.get(), 1);
    EXPECT_FALSE(target);

    Owner& same = built;
    built = std::move(same);
    EXPECT_EQ(built.get(), 1) << "a move to itself keeps the value";
  }
  EXPECT_EQ(g_closed, (Closed{2, 1})) << "each value closed exactly once, by its last owner";
}

TEST_F(UniqueAnyTest, SwapExchangesWithoutClosing) {
  Owner a(1);
  Owner b;
  a.swap(b);
  EXPECT_FALSE(a);
  EXPECT_EQ(b.get(), 1);
  EXPECT_EQ(g_closed, Closed{});
}

TEST_F(UniqueAnyTest, PutClosesTheOldValueAndOwnsWhatTheCallLeaves) {
  Owner owner(3);
  int* place = owner.put();
  EXPECT_EQ(g_closed, Closed{3});
  EXPECT_EQ(*place, -1);
  *place = 4;  // as a call that returns a new value through a pointer
  EXPECT_EQ(owner.get(), 4);
  owner.reset();
  EXPECT_EQ(g_closed, (Closed{3, 4}));
}

// A failed call followed by a close (`owner.reset(CreateFileW(...))` closes the old file after the open
// failed) must leave the call's error for the check that follows.
TEST_F(UniqueAnyTest, EveryWayOfClosingKeepsTheThreadsLastError) {
  const struct {
    const char* way;
    std::function<void(Owner&)> close;
  } ways[] = {
      {"reset to a new value", [](Owner& owner) { owner.reset(8); }},
      {"reset to none", [](Owner& owner) { owner.reset(); }},
      {"put", [](Owner& owner) { owner.put(); }},
      {"move to", [](Owner& owner) { owner = Owner(8); }},
      {"destruction", [](Owner& owner) { Owner(owner.release()); }},
  };
  for (const auto& way : ways) {
    g_closed.clear();
    Owner owner(7);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    way.close(owner);
    EXPECT_EQ(g_closed, Closed{7}) << way.way;
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << way.way;
  }
}

}  // namespace
