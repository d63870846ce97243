# GoogleTest from its source tree (Debian's googletest package), built with the same cross toolchain as the
# code under test. Set PRAVIK_GOOGLETEST_SOURCE to build another copy.
find_path(PRAVIK_GOOGLETEST_SOURCE NAMES googletest/include/gtest/gtest.h PATH_SUFFIXES src/googletest
  NO_CMAKE_FIND_ROOT_PATH REQUIRED DOC "GoogleTest's source tree (the folder that holds googletest/)")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${PRAVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(t gtest gtest_main)
  target_link_options(${t} INTERFACE -static -static-libgcc -static-libstdc++)
endforeach()
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
