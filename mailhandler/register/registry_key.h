// Registry access for the registration: one owner for an open key, and the two operations the program
// needs. Every failure is reported as a plain false or an empty text; nothing is logged.
#pragma once

#include <windows.h>

#include <string>

namespace mailhandler {

// Owns an open registry key and closes it once; moving hands the key over.
class UniqueHkey {
 public:
  UniqueHkey() = default;
  explicit UniqueHkey(HKEY key) : key_(key) {}
  ~UniqueHkey() { Reset(); }
  UniqueHkey(UniqueHkey&& other) noexcept : key_(other.Release()) {}
  UniqueHkey& operator=(UniqueHkey&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHkey(const UniqueHkey&) = delete;
  UniqueHkey& operator=(const UniqueHkey&) = delete;

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  HKEY Release() {
    HKEY key = key_;
    key_ = nullptr;
    return key;
  }
  void Reset(HKEY key = nullptr) {
    if (key_ != nullptr) RegCloseKey(key_);
    key_ = key;
  }

 private:
  HKEY key_ = nullptr;
};

// Creates or opens root\subKey for writing and sets one REG_SZ value, its terminating zero included; an
// empty name stands for the key's unnamed value. The key is closed again at once.
bool WriteStringValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                      const std::wstring& data);

// The unnamed value of root\subKey read into a buffer of MAX_PATH units, up to its first zero unit; empty
// when the key cannot be opened or the value cannot be read (a longer value cannot).
std::wstring ReadDefaultString(HKEY root, const std::wstring& subKey);

}  // namespace mailhandler
