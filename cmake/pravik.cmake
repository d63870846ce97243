# Settings every target of the project shares, and helpers to add binaries and tests.

# Only Boost's own folder is exposed to the cross compilers, never the host's whole /usr/include.
set(PRAVIK_BOOST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${PRAVIK_BOOST_INCLUDE})
file(CREATE_LINK /usr/include/boost ${PRAVIK_BOOST_INCLUDE}/boost SYMBOLIC)

add_library(pravik_defaults INTERFACE)
target_include_directories(pravik_defaults SYSTEM INTERFACE ${PRAVIK_BOOST_INCLUDE})
target_include_directories(pravik_defaults INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(pravik_defaults INTERFACE
  NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE
  _WIN32_WINNT=0x0601 WINVER=0x0601
  BOOST_ALL_NO_LIB)
target_compile_options(pravik_defaults INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
# Each DLL and EXE stands alone: libstdc++, libgcc and winpthreads are linked in.
target_link_options(pravik_defaults INTERFACE -static -static-libgcc -static-libstdc++)

# pravik_add_test(name SOURCES a.cpp ... LIBS lib ... [DEPENDS target ...])
# One test program per call, run under Wine from the folder that holds the built DLLs.
function(pravik_add_test name)
  if(NOT PRAVIK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pravik_defaults GTest::gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
