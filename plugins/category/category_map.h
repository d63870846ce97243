// The map from category name to value that the rules loader fills, with the iteration order of the hash map
// the client's other components were built with: Boost.Unordered's node-list map before Boost 1.80, with
// Boost's string hash of that time (string_hash.h) at the release target's 32-bit width, default-constructed,
// maximum load factor 1. Boost 1.80 rewrote that container and its order, so this class keeps the order
// itself. (64-bit builds of that Boost used power-of-two buckets over a mixed hash instead; a 64-bit SizeT
// only varies the bucket collisions here.)
//   - Bucket of a key: its hash modulo the bucket count. The count starts at 17 and only takes values from
//     the container's list of primes.
//   - All entries stand in one list, which iteration walks from the front. The entries of one bucket stand
//     together as a group. A new key whose bucket is empty goes to the front of the list; any other new key
//     goes to the front of its bucket's group.
//   - An insert that would make the size exceed the bucket count first rehashes to the first listed prime
//     at or above max(size + 1, size + size / 2) + 1, size counted before the insert. The rehash walks the
//     old list: an entry whose new bucket is still empty keeps its place behind the entries walked before
//     it; any other goes to the front of its bucket's group.
//   - clear() keeps the bucket count.
#pragma once

#include "plugins/category/string_hash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Value, typename SizeT = std::uint32_t>
class CategoryMap {
 public:
  using value_type = std::pair<const std::string, Value>;
  using const_iterator = typename std::list<value_type>::const_iterator;

  static constexpr std::size_t kInitialBucketCount = 17;

  CategoryMap() : groupFronts_(kInitialBucketCount) {}
  // The buckets point into the entry list, so a copy would need them rebuilt; nothing copies the map.
  CategoryMap(const CategoryMap&) = delete;
  CategoryMap& operator=(const CategoryMap&) = delete;
  CategoryMap(CategoryMap&&) = default;
  CategoryMap& operator=(CategoryMap&&) = default;

  // The value of `key`, inserted default-constructed when the key is new.
  Value& operator[](const std::string& key) {
    const auto found = index_.find(std::string_view(key));
    if (found != index_.end()) return found->second->second;
    const std::size_t size = entries_.size();
    if (size + 1 > groupFronts_.size()) Rehash(NextPrime(std::max(size + 1, size + size / 2) + 1));

    std::optional<Iterator>& front = groupFronts_[BucketOf(key, groupFronts_.size())];
    const Iterator entry = entries_.emplace(front ? *front : entries_.begin(), std::piecewise_construct,
                                            std::forward_as_tuple(key), std::forward_as_tuple());
    front = entry;
    index_.emplace(std::string_view(entry->first), entry);
    return entry->second;
  }

  void clear() {
    index_.clear();
    entries_.clear();
    std::fill(groupFronts_.begin(), groupFronts_.end(), std::nullopt);
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  std::size_t bucket_count() const { return groupFronts_.size(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  using Iterator = typename std::list<value_type>::iterator;

  static std::size_t BucketOf(std::string_view key, std::size_t bucketCount) {
    return static_cast<std::size_t>(StringHash<SizeT>(key) % static_cast<SizeT>(bucketCount));
  }

  // The first listed prime at or above `count`, or the largest one.
  static std::size_t NextPrime(std::size_t count) {
    static constexpr std::uint32_t kPrimes[] = {
        17u,        29u,        37u,        53u,         67u,         79u,        97u,       131u,
        193u,       257u,       389u,       521u,        769u,        1031u,      1543u,     2053u,
        3079u,      6151u,      12289u,     24593u,      49157u,      98317u,     196613u,   393241u,
        786433u,    1572869u,   3145739u,   6291469u,    12582917u,   25165843u,  50331653u, 100663319u,
        201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};
    const auto* bound = std::lower_bound(std::begin(kPrimes), std::end(kPrimes), count);
    return bound == std::end(kPrimes) ? kPrimes[std::size(kPrimes) - 1] : *bound;
  }

  void Rehash(std::size_t bucketCount) {
    if (bucketCount == groupFronts_.size()) return;
    std::vector<std::optional<Iterator>> fronts(bucketCount);
    // Entries before `entry` are walked; an entry whose bucket is still empty is already in place.
    for (Iterator entry = entries_.begin(); entry != entries_.end();) {
      const Iterator next = std::next(entry);
      std::optional<Iterator>& front = fronts[BucketOf(entry->first, bucketCount)];
      if (front) entries_.splice(*front, entries_, entry);
      front = entry;
      entry = next;
    }
    groupFronts_.swap(fronts);
  }

  std::list<value_type> entries_;                         // in iteration order
  std::vector<std::optional<Iterator>> groupFronts_;      // per bucket: its group's first entry, if any
  std::unordered_map<std::string_view, Iterator> index_;  // keys point into `entries_`
};
