/*
 * Each string object raises a shared live counter when built and lowers it when destroyed;
 * NewDllString hands one out with a reference already taken, and DllStringText reads it back
 * through IDllStringA.
 */
#include "host/dll_string_impl.h"

#include <atomic>
#include <new>

namespace Oskenar {
namespace {

std::atomic<int> g_liveStrings{0};

class CDllStringImpl : public CBaseMiniComImplT<CDllStringImpl, IDllStringA> {
 public:
  CDllStringImpl() { ++g_liveStrings; }
  ~CDllStringImpl() { --g_liveStrings; }

  const char* GetText() override { return text_.c_str(); }

  bool Assign(const char* data, int length) override {
    // Null data or a negative length gives false, as does a failed allocation, which is caught
    // here rather than thrown out of the object.
    if (!data || length < 0) return false;
    try {
      text_.assign(data, static_cast<std::size_t>(length));
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  std::string text_;
};

}  // namespace

IMiniComBase* NewDllString() {
  CDllStringImpl* object = new (std::nothrow) CDllStringImpl();
  if (object) object->AddRef();
  return object;
}

const char* DllStringText(IMiniComBase* object) {
  auto* text = dynamic_cast<IDllStringA*>(object);
  return text ? text->GetText() : nullptr;
}

int LiveDllStrings() { return g_liveStrings; }

}  // namespace Oskenar
