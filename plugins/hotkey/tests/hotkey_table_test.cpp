// The shortcut table's pure logic: hashing, reading and writing the table text, and the fixed key sets.
#include "plugins/hotkey/hotkey_table.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry with its members in the order function, view, key, window; the table itself is
// keyed only by function and window (see Find).
HotKeyEntry Entry(const std::string& function, const std::string& view, const std::string& key,
                  const std::string& window) {
  return HotKeyEntry{function, view, key, window};
}

// Looks an entry up by its (function, window) key and returns null when there is none, so callers
// can ASSERT_NE before dereferencing.
const HotKeyEntry* Find(const HotKeyTable& table, const std::string& function, const std::string& window) {
  auto it = table.find(HotKeyEntryKey{function, window});
  return it == table.end() ? nullptr : &it->second;
}

TEST(HotKeyHash, Fnv1aOfKnownTexts) {
  struct Case {
    std::string text;
    uint32_t hash;
  };
  // The empty text hashes to the FNV-1a start value itself, because no byte is folded in. The
  // two-byte case uses the length-taking string constructor so that the embedded zero byte is
  // hashed too; a plain C string would stop before it.
  const Case cases[] = {
      {"", 0x811C9DC5u},
      {"a", 0xE40C292Cu},
      {"foobar", 0xBF9CF968u},
      {std::string("\xff\x00", 2), 0x6E1E20CAu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hash, Fnv1a32(c.text)) << c.text;
}

TEST(HotKeyHash, KeyHashIsTheSumOfBothTexts) {
  HotKeyEntryKeyHash hash;
  // The two hashes are added in 32 bits and only then widened to size_t. For two empty texts,
  // twice the start value wraps in uint32_t, so the expectation casts in that same order.
  EXPECT_EQ(static_cast<size_t>(static_cast<uint32_t>(2u * 0x811C9DC5u)), hash(HotKeyEntryKey{"", ""}));
  EXPECT_EQ(static_cast<size_t>(static_cast<uint32_t>(0xE40C292Cu + 0xBF9CF968u)),
            hash(HotKeyEntryKey{"a", "foobar"}));
}

// Text that is not JSON (a byte-order mark included) keeps the target; JSON of any other shape empties it.
TEST(HotKeyParse, TextsThatAreNotTablesLeaveOrEmptyTheTarget) {
  struct Case {
    const char* text;
    bool keepsTarget;
  };
  // A fresh one-entry table per case tells the outcomes apart: size 1 means the text was rejected
  // and the target kept, size 0 means it was valid JSON but not a list of entry objects. The last
  // case is a valid empty list surrounded by whitespace, so it empties the table.
  const Case cases[] = {
      {"", true},    {"[", true},   {"[] x", true},      {"\xEF\xBB\xBF[]", true},
      {"[]", false}, {"{}", false}, {"\"text\"", false}, {" [ ] \r\n", false},
  };
  for (const Case& c : cases) {
    HotKeyTable table{{HotKeyEntryKey{"f", "w"}, Entry("f", "v", "F1", "w")}};
    ParseHotKeyTable(c.text, table);
    EXPECT_EQ(c.keepsTarget ? 1u : 0u, table.size()) << c.text;
  }
}

// Member order inside an object does not matter, unknown members such as "extra" are skipped, and
// an absent "view" reads as an empty string.
TEST(HotKeyParse, ReadsMembersAndIgnoresOthers) {
  HotKeyTable table;
  ParseHotKeyTable(
      R"([{"window":"main","view":"list","key":"CTRL+N","function":"new","extra":1},
          {"function":"reply","window":"read","key":"CTRL+R"}])",
      table);
  ASSERT_EQ(2u, table.size());
  const HotKeyEntry* created = Find(table, "new", "main");
  ASSERT_NE(nullptr, created);
  EXPECT_EQ("list", created->view);
  EXPECT_EQ("CTRL+N", created->key);
  EXPECT_EQ("new", created->function);
  EXPECT_EQ("main", created->window);
  const HotKeyEntry* reply = Find(table, "reply", "read");
  ASSERT_NE(nullptr, reply);
  EXPECT_EQ("", reply->view);
}

TEST(HotKeyParse, MalformedElementsBecomeEmptyEntries) {
  HotKeyTable table;
  // The number 5 and the object with no known member both become entries with an empty function
  // and window. They share one key, so only one survives; the third keeps "f" but reads its
  // non-string key, null window and array view as empty. That gives 2 entries.
  ParseHotKeyTable(R"([5, {"x":"y"}, {"function":"f","key":7,"window":null,"view":["v"]}])", table);
  ASSERT_EQ(2u, table.size());
  const HotKeyEntry* empty = Find(table, "", "");
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ("", empty->key);
  const HotKeyEntry* numberKey = Find(table, "f", "");
  ASSERT_NE(nullptr, numberKey);
  EXPECT_EQ("", numberKey->key);
  EXPECT_EQ("", numberKey->view);
}

TEST(HotKeyParse, LastElementWinsAndWindowsAreCaseSensitive) {
  HotKeyTable table;
  ParseHotKeyTable(R"([{"function":"f","window":"b","key":"F1"},
                       {"function":"f","window":"B","key":"F2"},
                       {"function":"f","window":"b","key":"F3"}])",
                   table);
  // "b" and "B" are separate keys, and the third element overwrites the first, leaving F3 under
  // "b".
  ASSERT_EQ(2u, table.size());
  EXPECT_EQ("F3", Find(table, "f", "b")->key);
  EXPECT_EQ("F2", Find(table, "f", "B")->key);
}

TEST(HotKeyJson, WritesCompactSortedMembers) {
  // An empty table writes "[]"; members come out in alphabetical order, joined by ", " and ": ",
  // all on one line.
  EXPECT_EQ("[]", HotKeyTableToJson(HotKeyTable{}));
  HotKeyTable table{{HotKeyEntryKey{"new", "main"}, Entry("new", "list", "CTRL+N", "main")}};
  EXPECT_EQ(R"([{"function": "new", "key": "CTRL+N", "view": "list", "window": "main"}])",
            HotKeyTableToJson(table));
}

TEST(HotKeyJson, EscapesAndRoundTrips) {
  HotKeyTable table{
      {HotKeyEntryKey{"q\"uote", "w\\in"}, Entry("q\"uote", "line\nbreak", "\xC3\xA9", "w\\in")},
      {HotKeyEntryKey{"g", ""}, Entry("g", "", "", "")},
  };
  const std::string text = HotKeyTableToJson(table);
  EXPECT_NE(std::string::npos, text.find(R"("function": "q\"uote")"));
  EXPECT_NE(std::string::npos, text.find(R"("view": "line\nbreak")"));
  HotKeyTable back;
  ParseHotKeyTable(text, back);
  ASSERT_EQ(2u, back.size());
  const HotKeyEntry* quoted = Find(back, "q\"uote", "w\\in");
  ASSERT_NE(nullptr, quoted);
  EXPECT_EQ("line\nbreak", quoted->view);
  EXPECT_EQ("\xC3\xA9", quoted->key);
}

TEST(HotKeyFunctionKeys, AddsWithoutClearing) {
  HotKeyTable table{{HotKeyEntryKey{"new", "main"}, Entry("new", "", "CTRL+N", "main")}};
  FunctionKeyMap keys{{"old", "F2"}, {"new", "F3"}};
  AddFunctionKeys(table, keys);
  // The table's key for "new" replaces the F3 that was already in the map, while "old" is left as
  // it was, so nothing is cleared.
  EXPECT_EQ((FunctionKeyMap{{"new", "CTRL+N"}, {"old", "F2"}}), keys);
}

TEST(HotKeyKeyNames, SixtyFourNamedKeys) {
  const KeyNameMap names = MakeKeyNames();
  EXPECT_EQ(64u, names.size());
  const std::pair<int32_t, const char*> expected[] = {
      {13, "ENTER"}, {16, "SHIFT"}, {17, "CTRL"}, {46, "DELETE"}, {48, "0"},  {57, "9"},
      {65, "A"},     {90, "Z"},     {112, "F1"},  {123, "F12"},   {146, "="}, {187, "+"},
      {192, "`"},    {220, "\\"},   {222, "'"},   {186, ";"},     {191, "/"}, {219, "["},
  };
  for (const auto& e : expected) {
    auto it = names.find(e.first);
    ASSERT_NE(names.end(), it) << e.first;
    EXPECT_EQ(e.second, it->second) << e.first;
  }
  // Codes that sit in the gaps around the named ranges must have no name.
  for (int32_t unnamed : {45, 47, 91, 124, 145, 147, 223}) EXPECT_EQ(0u, names.count(unnamed)) << unnamed;
}

TEST(HotKeyOccupied, ThirtyNineRefusedCombinations) {
  const OccupiedKeySet keys = MakeOccupiedKeys();
  EXPECT_EQ(39u, keys.size());
  for (const char* refused : {"F8", "F10", "CTRL+F10", "SHIFT+F10", "CTRL+SHIFT+F10", "CTRL+SHIFT+0",
                              "CTRL+`", "SHIFT+\\", "CTRL+SHIFT+/", "CTRL++", "SHIFT+'"}) {
    EXPECT_EQ(1u, keys.count(refused)) << refused;
  }
  for (const char* allowed : {"CTRL+F8", "SHIFT+F8", "`", "CTRL+0", "SHIFT+0", "0", "CTRL+=", "F9"}) {
    EXPECT_EQ(0u, keys.count(allowed)) << allowed;
  }
  // No refused combination uses "=", and the zero key appears in only one of them.
  for (const std::string& key : keys) {
    EXPECT_EQ(std::string::npos, key.find('=')) << key;
    // The key is "0" alone or ends in "+0": "CTRL+SHIFT+0" matches, while "F10" ends in "10" and
    // does not.
    const bool namesZero = key == "0" || (key.size() >= 2 && key.compare(key.size() - 2, 2, "+0") == 0);
    if (namesZero) {
      EXPECT_EQ("CTRL+SHIFT+0", key);
    }
  }
}

}  // namespace
