// Base of a class that exists once in its library, reached through T::GetInstance(). The instance is a
// function-local static: built on the first call (thread-safe; a constructor that throws leaves it unbuilt
// so the next call tries again) and destroyed when the library unloads.
#pragma once

template <class T>
class CSingletonSupportT {
 public:
  static T& GetInstance() {
    static T instance;
    return instance;
  }

 protected:
  CSingletonSupportT() = default;
  ~CSingletonSupportT() = default;
};
