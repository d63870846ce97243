// Test helper shared by every subsystem's tests: the folder of the running test program, which is where
// the build puts every program and library, so tests find what they load or copy there.
#pragma once

#include <filesystem>

#include "base/module_folder.h"

namespace pravik_test {

inline std::filesystem::path ProgramFolder() { return std::filesystem::path(pravik::ModuleFolder(nullptr)); }

}  // namespace pravik_test
