# The preprocessor settings every source of the project is compiled with, in every build that compiles it:
# the Windows builds (cmake/pravik.cmake) and the native fuzz build (fuzz/CMakeLists.txt).
set(PRAVIK_COMPILE_DEFINITIONS
  NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE
  _WIN32_WINNT=0x0601 WINVER=0x0601
  BOOST_ALL_NO_LIB)
