// The owner frees through the object's own Release, never through delete, and once.
#include "base/unique_release_ptr.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>

namespace {

// Freed only through Release, as an object of another library is; counts the calls.
class Released {
 public:
  explicit Released(int& releases) : releases_(releases) {}
  void Release() { ++releases_; }

 private:
  ~Released() = default;  // an owner that deleted it would not compile
  int& releases_;
};

TEST(UniqueReleasePtr, ReleasesOnceFromItsLastOwner) {
  int releases = 0;
  alignas(Released) unsigned char place[sizeof(Released)];
  Released* object = new (place) Released(releases);
  {
    pravik::UniqueReleasePtr<Released> first(object);
    pravik::UniqueReleasePtr<Released> last = std::move(first);
    EXPECT_EQ(releases, 0);
    pravik::UniqueReleasePtr<Released> none;
  }
  EXPECT_EQ(releases, 1);

  pravik::UniqueReleasePtr<Released> owner(object);
  EXPECT_EQ(owner.release(), object);
  EXPECT_EQ(releases, 1) << "release() hands the object over unreleased";
}

}  // namespace
