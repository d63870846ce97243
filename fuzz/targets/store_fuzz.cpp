// The store reader: any file, opened as a copy in a scratch folder; its items enumerated and read; one
// removed and new ones added; compacted; reopened after each step, and written through the updater's
// wrapper. Each step may change only what it touches: every other item that reads reads as before, an
// item readable before a compact reads the same after it, and a reopened store reads what the open one
// read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/shim/win_shim.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/store_session.h"
#include "store/file_system_wrapper.h"

namespace {

using fuzz::Reading;
using fuzz::Readings;
using fuzz::StoreSession;

uint64_t HashOf(const uint8_t* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3u;
  return hash;
}

// A name no record in the input carries: it holds a hash of the whole input. Names ending in ".png" are
// stored as they are, others compressed.
std::string FreshName(uint64_t hash, int index, bool stored) {
  char name[64];
  std::snprintf(name, sizeof name, "fuzz-%d-%016llx.%s", index, static_cast<unsigned long long>(hash),
                stored ? "png" : "txt");
  return name;
}

// Content without NUL bytes, so that no record name can be read out of it.
std::string FreshData(size_t length, char first) {
  std::string data(length, ' ');
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<char>('A' + (first + i * 7 + i / 13) % 26);
  return data;
}

Reading Added(const std::string& data, bool stored) {
  Reading reading;
  reading.opened = true;
  reading.hasItem = !(data.empty() && stored);  // a stored item without bytes has no content object
  reading.content = data;
  reading.exists = true;
  return reading;
}

// The names that read. Only they are held to reading the same: a name that does not read may come to
// read through a later entry of the same name, once its damaged entry is removed or freed.
Readings Readable(const Readings& readings) {
  Readings readable;
  for (const auto& entry : readings) {
    if (entry.second.opened) readable.insert(entry);
  }
  return readable;
}

void ExpectSame(const Readings& expected, const Readings& actual, const char* what) {
  for (const auto& entry : expected) {
    const Reading& got = actual.at(entry.first);
    if (got == entry.second) continue;
    std::fprintf(stderr,
                 "name \"%s\": expected opened %d, item %d, %zu bytes, exists %d; read %d, %d, %zu, %d\n",
                 entry.first.c_str(), entry.second.opened, entry.second.hasItem, entry.second.content.size(),
                 entry.second.exists, got.opened, got.hasItem, got.content.size(), got.exists);
    FUZZ_CHECK(false, what);
  }
}

// Reads every name that read before from the store file opened anew. Nothing opens there that could not
// be found before or was not written since: no change may make a record readable that was not.
void ExpectOnReopen(const std::string& path, const Readings& model, const char* what) {
  StoreSession store;
  FUZZ_CHECK(store.Open(path), "a store that was open does not open again");
  ExpectSame(Readable(model), store.ReadAll(model), what);
  for (const std::string& name : store.Names()) {
    const auto known = model.find(name);
    FUZZ_CHECK(!store.Read(name).opened || (known != model.end() && known->second.exists),
               "a name that no lookup found opens");
  }
}

// Adds a new item; a store that takes no writes (a damaged one) may refuse, and then nothing changes.
void AddAndExpect(StoreSession& store, Readings& model, const std::string& name, const std::string& data,
                  bool stored) {
  FUZZ_CHECK(!store->Exists(name.c_str()), "a fresh name exists");
  if (store->AddItem(name.c_str(), data.data(), static_cast<int32_t>(data.size()))) {
    model[name] = Added(data, stored);
  } else {
    FUZZ_CHECK(!store->Exists(name.c_str()), "a refused item exists");
  }
  ExpectSame(Readable(model), store.ReadAll(model), "an add changed what an item reads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/store.bin";
  fuzz::WriteFileBytes(path, data, size);
  const uint64_t hash = HashOf(data, size);
  const bool storedFirst = size > 0 && (data[0] & 1) != 0;
  Readings model;

  {
    StoreSession store;
    if (!store.Open(path)) return 0;
    const std::vector<std::string> names = store.Names();
    for (const std::string& name : names) model[name];
    model = store.ReadAll(model);

    // The last name that exists goes (names sort, so a seed chooses which).
    for (auto entry = model.rbegin(); entry != model.rend(); ++entry) {
      if (!entry->second.exists) continue;
      if (store->RemoveItem(entry->first.c_str())) {
        // Getting ready for the first change may free entries of records that never opened as well; the
        // items that read are checked below.
        FUZZ_CHECK(store.Names().size() < names.size(), "RemoveItem dropped no entry");
        entry->second = store.Read(entry->first);  // a later entry of the same name may show now
      }
      break;
    }
    AddAndExpect(store, model, FreshName(hash, 0, storedFirst), FreshData(300, 'a'), storedFirst);
  }
  ExpectOnReopen(path, model, "the reopened store reads otherwise after remove and add");

  {
    StoreSession store;
    FUZZ_CHECK(store.Open(path), "a store that was open does not open again");
    store->Compact();
    const Readings compacted = store.ReadAll(model);
    ExpectSame(Readable(model), compacted, "compacting changed what a readable item reads");
    model = compacted;
  }
  ExpectOnReopen(path, model, "the reopened store reads otherwise after compacting");

  {
    StoreSession store;
    FUZZ_CHECK(store.Open(path), "a store that was open does not open again");
    AddAndExpect(store, model, FreshName(hash, 1, !storedFirst), FreshData(5000, 'b'), !storedFirst);
    AddAndExpect(store, model, FreshName(hash, 2, true), std::string(), true);
    AddAndExpect(store, model, FreshName(hash, 3, false), std::string(), false);
  }
  ExpectOnReopen(path, model, "the reopened store reads otherwise after adding");

  // The updater's wrapper replaces an item that reads: the new bytes are what the name reads then, and a
  // refusal keeps the old ones.
  for (auto& entry : model) {
    if (!entry.second.opened) continue;
    UpdaterNS::CFileSystemWrapper wrapper;
    FUZZ_CHECK(wrapper.Open(shim::FromUtf8(path), 0), "the wrapper does not open the store");
    const std::string replacement = FreshData(40, 'c');
    if (wrapper.WriteItem(entry.first, replacement)) {
      std::string content;
      FUZZ_CHECK(wrapper.ReadItem(entry.first, content) && content == replacement,
                 "WriteItem did not replace");
      entry.second = Added(replacement, false);
    }
    break;
  }
  ExpectOnReopen(path, model, "the reopened store reads otherwise after WriteItem");
  return 0;
}
