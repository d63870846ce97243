// The category map's hash and iteration order. Expected values are those of Boost 1.74's
// boost::hash<std::string> at each size_t width, and of its boost::unordered_map with a 32-bit size_t
// (prime bucket counts). The 64-bit orders check the same list logic under other bucket collisions.
#include "plugins/category/category_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(StringHash, MatchesBoostBefore181) {
  const struct {
    std::string text;
    std::uint32_t hash32;
    std::uint64_t hash64;
  } cases[] = {
      {"", 0, 0},
      {"news", 0x92f87a0du, 0x39fab358d35f7452u},
      {"work", 0x65bcc5e9u, 0xde6d1c0475edaea2u},
      {"forums", 0xaaac3e3cu, 0xb7bf1d1505e58ad4u},
      {"caf\xc3\xa9", 0xb78c56bfu, 0xbe8e18c32a255756u},  // bytes from 0x80 up are sign-extended
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHash<std::uint32_t>(c.text), c.hash32) << c.text;
    EXPECT_EQ(StringHash<std::uint64_t>(c.text), c.hash64) << c.text;
  }
}

template <typename SizeT>
std::vector<std::string> OrderAfterInserting(const std::vector<std::string>& keys) {
  CategoryMap<int, SizeT> map;
  for (const std::string& key : keys) map[key];
  std::vector<std::string> order;
  for (const auto& entry : map) order.push_back(entry.first);
  return order;
}

const std::vector<std::string> kEighteenNames = {
    "news",    "work",   "family", "friends", "shopping", "travel", "bills", "social", "promotions",
    "updates", "forums", "spam",   "school",  "health",   "bank",   "sport", "music",  "games"};

TEST(CategoryMap, OrderWithA64BitHash) {
  // "work", "news" and "forums" fall into three buckets of 17 with a 64-bit hash, so the list is the
  // reverse of the inserts, unlike with the 32-bit hash.
  EXPECT_EQ(OrderAfterInserting<std::uint64_t>({"work", "news", "forums"}),
            (std::vector<std::string>{"forums", "news", "work"}));
  EXPECT_EQ(OrderAfterInserting<std::uint64_t>(kEighteenNames),
            (std::vector<std::string>{"work", "music", "sport", "health", "updates", "spam", "bank",
                                      "promotions", "friends", "school", "bills", "travel", "shopping",
                                      "forums", "family", "games", "social", "news"}));
}

TEST(CategoryMap, GrowsWhenTheSizeWouldPassTheBucketCount) {
  // The size after the insert that rehashed, and the new bucket count: half as much room again, rounded
  // up to the container's next listed prime.
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {{18, 29},  {30, 53},   {54, 97},
                                                                     {98, 193}, {194, 389}, {390, 769}};
  CategoryMap<int> map;
  EXPECT_EQ(map.bucket_count(), 17u);
  std::vector<std::pair<std::size_t, std::size_t>> growth;
  for (int i = 0; i < 400; ++i) {
    const std::size_t before = map.bucket_count();
    map["k" + std::to_string(i)];
    if (map.bucket_count() != before) growth.emplace_back(map.size(), map.bucket_count());
  }
  EXPECT_EQ(growth, expected);
}

TEST(CategoryMap, ClearKeepsTheBucketCountAndLookupsKeepValues) {
  CategoryMap<int> map;
  for (const std::string& name : kEighteenNames) map[name] = 1;
  map["news"] += 1;
  EXPECT_EQ(map.size(), 18u);
  EXPECT_EQ(map["news"], 2);
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.bucket_count(), 29u);
  // With 29 buckets "news" and "forums" share one, "work" has its own; with 17 it is "work" and "forums".
  map["work"];
  map["news"];
  map["forums"];
  std::vector<std::string> order;
  for (const auto& entry : map) order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<std::string>{"forums", "news", "work"}));
  EXPECT_EQ(OrderAfterInserting<std::uint32_t>({"work", "news", "forums"}),
            (std::vector<std::string>{"news", "forums", "work"}));
}

}  // namespace
