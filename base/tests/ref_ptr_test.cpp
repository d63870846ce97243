// The holder's counting, watched through objects that count their references and note what the watched
// holder showed whenever one of their Release calls ran.
#include "base/ref_ptr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

class Counted;
using Holder = pravik::RefPtr<Counted>;

// AddRef and Release only count and never delete, so each object can live on the stack and its
// count can still be read after the last Release. When watched is set, every Release first records
// what that holder shows, which reveals the order of steps inside reset and assignment.
class Counted {
 public:
  int32_t AddRef() { return ++refs; }
  int32_t Release() {
    if (watched != nullptr) seenAtRelease = watched->get();
    if (--refs == 0) ++timesReachedZero;
    return refs;
  }

  int32_t refs = 0;
  int timesReachedZero = 0;
  const Holder* watched = nullptr;
  Counted* seenAtRelease = nullptr;
};

TEST(RefPtr, HoldsOneReferenceForItsLifetime) {
  Counted object;
  {
    Holder holder(&object);
    EXPECT_EQ(object.refs, 1);
    EXPECT_EQ(holder.get(), &object);
    EXPECT_TRUE(holder);
    EXPECT_EQ(&holder->refs, &object.refs);
  }
  EXPECT_EQ(object.refs, 0);
  EXPECT_EQ(object.timesReachedZero, 1);

  Holder empty(nullptr);
  Holder defaulted;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(defaulted == nullptr);
}

// Trace of the counts: first gives 1, and the copy gives 2. The move keeps 2 and empties the copy.
// Assigning first adds a third. Moving moved in releases the reference assigned held, back to 2.
TEST(RefPtr, CopiesCountAndMovesHandOver) {
  Counted object;
  {
    Holder first(&object);
    Holder copy(first);
    EXPECT_EQ(object.refs, 2);
    Holder moved(std::move(copy));
    EXPECT_EQ(object.refs, 2);
    EXPECT_TRUE(copy == nullptr);

    Holder assigned;
    assigned = first;
    EXPECT_EQ(object.refs, 3);
    assigned = std::move(moved);
    EXPECT_EQ(object.refs, 2) << "the moved-in reference replaced the one held";
    EXPECT_TRUE(moved == nullptr);
  }
  EXPECT_EQ(object.refs, 0);
  EXPECT_EQ(object.timesReachedZero, 1);
}

// reset counts next before it releases old, so old's Release saw the holder already pointing at
// next. Assigning an empty holder then releases next, which sees null.
TEST(RefPtr, CountsTheNewObjectFirstAndReleasesTheOldOneLast) {
  Counted old;
  Counted next;
  Holder holder(&old);
  old.watched = &holder;

  holder.reset(&next);
  EXPECT_EQ(next.refs, 1);
  EXPECT_EQ(old.refs, 0);
  EXPECT_EQ(old.seenAtRelease, &next) << "the holder showed the new object when the old one was released";

  next.watched = &holder;
  holder = Holder(nullptr);
  EXPECT_EQ(next.refs, 0);
  EXPECT_EQ(next.seenAtRelease, nullptr);
}

// reset(get()) counts the object to 2 before dropping the old reference to 1. The self-assignment
// copies into the by-value parameter first, so the count never reaches zero in between.
TEST(RefPtr, ReassigningTheObjectWhoseLastReferenceItHoldsKeepsIt) {
  Counted object;
  Holder holder(&object);
  holder.reset(holder.get());
  Holder& same = holder;
  holder = same;
  EXPECT_EQ(object.refs, 1);
  EXPECT_EQ(object.timesReachedZero, 0) << "the object's count never fell to zero on the way";
}

// detach and AdoptRef together move one reference out of a holder and back into another without
// counting it.
TEST(RefPtr, DetachAndAdoptHandAReferenceOverUncounted) {
  Counted object;
  Holder holder(&object);
  Counted* raw = holder.detach();
  EXPECT_EQ(raw, &object);
  EXPECT_TRUE(holder == nullptr);
  EXPECT_EQ(object.refs, 1) << "detach releases nothing";
  {
    Holder adopted = pravik::AdoptRef(raw);
    EXPECT_EQ(object.refs, 1) << "adopting counts nothing";
  }
  EXPECT_EQ(object.refs, 0);
  EXPECT_EQ(object.timesReachedZero, 1);
}

}  // namespace
