// The shortcut table: entries keyed by function and window, its JSON text form, the names of the virtual
// keys and the combinations that may not be assigned. All texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

struct HotKeyEntryKey {
  std::string function;
  std::string window;

  bool operator==(const HotKeyEntryKey& other) const {
    return function == other.function && window == other.window;
  }
};

struct HotKeyEntry {
  std::string function;  // equal to the key's function
  std::string view;      // passed to the host unchanged
  std::string key;       // "CTRL+" then "SHIFT+" prefixes and a key name, e.g. "SHIFT+F10"
  std::string window;    // equal to the key's window
};

// 32-bit FNV-1a: offset basis 0x811C9DC5, prime 0x01000193; an empty text hashes to the basis.
uint32_t Fnv1a32(const std::string& bytes);

// The hash of a key is the sum of the FNV-1a hashes of its two texts, modulo 2^32.
struct HotKeyEntryKeyHash {
  size_t operator()(const HotKeyEntryKey& key) const {
    return static_cast<uint32_t>(Fnv1a32(key.function) + Fnv1a32(key.window));
  }
};

// At most one entry per function and window; the iteration order means nothing.
using HotKeyTable = std::unordered_map<HotKeyEntryKey, HotKeyEntry, HotKeyEntryKeyHash>;

// Function text -> key text, ordered byte-wise.
using FunctionKeyMap = std::map<std::string, std::string>;
// Virtual-key code -> key name.
using KeyNameMap = std::map<int32_t, std::string>;
using OccupiedKeySet = std::set<std::string>;

// Reads a table text into target. An empty text or one that is not strict JSON leaves target unchanged;
// otherwise target is emptied and, if the root is an array, filled from its elements (a member that is
// missing or not a string reads as empty text; of elements with the same function and window the last
// counts).
void ParseHotKeyTable(const std::string& text, HotKeyTable& target);

// The table as compact JSON: one object per entry with the members "function", "key", "view", "window".
std::string HotKeyTableToJson(const HotKeyTable& table);

// Sets the function's key for every entry, in the table's iteration order; the map is not emptied first.
void AddFunctionKeys(const HotKeyTable& table, FunctionKeyMap& functionKeys);

// The 64 named virtual keys.
KeyNameMap MakeKeyNames();
// The 39 combinations that may not be assigned.
OccupiedKeySet MakeOccupiedKeys();
