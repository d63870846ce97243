// The update-description and version-file reader: the nesting check never counts fewer levels than the
// reader builds, a text that loads stays within the nesting limit, and its values saved and loaded again
// are the same values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/shim/win_shim.h"
#include "fuzz/targets/fuzz_support.h"
#include "updater/update_configs.h"
#include "updater/version_file.h"
#include "updater/xml_nesting.h"
#include "updater/xml_serializer.h"

namespace {

// The reader refuses documents nested deeper than this many elements.
constexpr int kMaxElementDepth = 256;

int ElementDepth(const XmlNS::XmlTree& tree) {
  int deepest = 0;
  for (const auto& child : tree) {
    // Attributes and comments are stored as children but are no elements.
    if (child.first == "<xmlattr>" || child.first == "<xmlcomment>") continue;
    deepest = std::max(deepest, 1 + ElementDepth(child.second));
  }
  return deepest;
}

// The reader recurses once per nesting level and runs here without the nesting check: texts longer than
// this could nest deep enough to exhaust the stack (the fuzz runs stay well below it).
constexpr size_t kMaxUncheckedText = 16 * 1024;

// The nesting check stands for the reader: on every text the reader builds a tree from, the check must
// count at least that tree's depth, or a text could nest past the limit unseen.
void CheckNestingAgainstReader(const std::string& text) {
  if (text.size() > kMaxUncheckedText) return;
  XmlNS::XmlTree tree;
  try {
    tree = XmlNS::ReadXmlUnchecked(text);
  } catch (const std::exception&) {
    return;  // refused by the reader: no tree
  }
  FUZZ_CHECK(XmlNestingDepth(text, std::numeric_limits<int>::max()) >= ElementDepth(tree),
             "the nesting check counts fewer levels than the reader's tree has");
}

using FileValues = std::tuple<std::string, uint32_t, std::string, int32_t, int32_t>;

struct DescriptionValues {
  std::string ver, next, milestone, note, base;
  std::vector<FileValues> files;

  explicit DescriptionValues(const CUpdateXmlConfig& config)
      : ver(config.ver),
        next(config.next),
        milestone(config.milestone),
        note(config.note),
        base(config.files.base) {
    for (const auto& file : config.files.files)
      files.emplace_back(file->name, file->crc, file->uri, file->compress, file->check);
  }
  bool operator==(const DescriptionValues& other) const {
    return std::tie(ver, next, milestone, note, base, files) ==
           std::tie(other.ver, other.next, other.milestone, other.note, other.base, other.files);
  }
};

void CheckDescription(const std::string& text) {
  CUpdateXmlConfig first;
  if (!first.LoadFromBuffer(std::vector<char>(text.begin(), text.end()))) return;
  FUZZ_CHECK(ElementDepth(XmlNS::ParseXml(text)) <= kMaxElementDepth, "a document nested beyond the limit");

  XmlNS::XmlTree tree;
  XmlNS::CXmlSerializer root(&tree, "version", true);
  first.Serialize(root, false);
  const std::string saved = root.ToXmlString();
  CUpdateXmlConfig again;
  FUZZ_CHECK(again.LoadFromBuffer(std::vector<char>(saved.begin(), saved.end())),
             "a saved description does not load");
  FUZZ_CHECK(DescriptionValues(first) == DescriptionValues(again), "a saved description loads other values");
}

// Whether XML 1.0 can carry a value: no control character but tab, line feed and carriage return, and no
// UTF-8 form of a surrogate, U+FFFE or U+FFFF (they come from references such as "&#0;").
bool XmlCanCarry(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    if (i + 2 >= text.size()) continue;
    const unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
    const unsigned char c2 = static_cast<unsigned char>(text[i + 2]);
    if (c == 0xED && c1 >= 0xA0 && c1 <= 0xBF && c2 >= 0x80 && c2 <= 0xBF) return false;
    if (c == 0xEF && c1 == 0xBF && (c2 == 0xBE || c2 == 0xBF)) return false;
  }
  return true;
}

// The version file as the updater keeps it: its ver and next read, and written into a new version file
// (the updater saves only values it took from descriptions, so one that XML cannot carry is left out).
void CheckVersionFile(const std::string& text) {
  const std::string path = fuzz::ScratchFolder() + "/version.xml";
  const std::string savedPath = fuzz::ScratchFolder() + "/saved.xml";
  fuzz::WriteFileBytes(path, text.data(), text.size());
  CVersionFile first;
  if (!first.Load(shim::FromUtf8(path)) || !XmlCanCarry(first.GetVer()) || !XmlCanCarry(first.GetNext()))
    return;
  CVersionFile updated;
  updated.SetVersion(first.GetVer(), first.GetNext());
  updated.Save(shim::FromUtf8(savedPath));
  CVersionFile again;
  FUZZ_CHECK(again.Load(shim::FromUtf8(savedPath)), "a saved version file does not load");
  FUZZ_CHECK(again.GetVer() == first.GetVer() && again.GetNext() == first.GetNext(),
             "a saved version file loads other values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckNestingAgainstReader(text);
  CheckDescription(text);
  CheckVersionFile(text);
  return 0;
}
