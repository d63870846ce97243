# Settings every target of the project shares, and helpers to add binaries and tests.

# Boost is used header-only, from the host's headers (Debian's libboost-dev); set PRAVIK_BOOST_ROOT to use
# another copy. Only Boost's own folder is exposed to the cross compilers, never the host's whole include
# folder, whose C library headers would stand in front of the target's.
find_path(PRAVIK_BOOST_ROOT NAMES boost/version.hpp NO_CMAKE_FIND_ROOT_PATH REQUIRED
  DOC "The folder that holds Boost's headers (boost/version.hpp)")
set(PRAVIK_BOOST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include)
file(MAKE_DIRECTORY ${PRAVIK_BOOST_INCLUDE})
file(CREATE_LINK ${PRAVIK_BOOST_ROOT}/boost ${PRAVIK_BOOST_INCLUDE}/boost SYMBOLIC)

# zlib built for the target (Debian's libz-mingw-w64-dev), linked in like the C++ runtime below.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

add_library(pravik_defaults INTERFACE)
target_include_directories(pravik_defaults SYSTEM INTERFACE ${PRAVIK_BOOST_INCLUDE})
target_include_directories(pravik_defaults INTERFACE ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/definitions.cmake)
target_compile_definitions(pravik_defaults INTERFACE ${PRAVIK_COMPILE_DEFINITIONS})
target_compile_options(pravik_defaults INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-unused-parameter>)
# Each DLL and EXE stands alone: libstdc++, libgcc and winpthreads are linked in.
target_link_options(pravik_defaults INTERFACE -static -static-libgcc -static-libstdc++)

# pravik_add_library(<core> SOURCES <file>... [LIBS <lib>...]
#                    [DLL <name> | EXE <name> [WIN32]] [BOUNDARY <file>] [DEF <file>] [RESOURCES <file>...])
# One library of the project: <core> holds its code, compiled once, and links LIBS for every target that
# links <core>.
# - With DLL or EXE, <core> is an OBJECT library, so the binary and the tests that link <core> take all of
#   it (registrations that run at load included). The binary itself adds only BOUNDARY (exports and
#   DllMain, or the program's entry), its DEF file and RESOURCES. A DLL exports only what DEF and dllexport
#   declarations name; a program starts at wmain or wWinMain.
# - Without a binary, <core> is a static library shared by several binaries: each takes only the objects
#   it uses, and it reaches them through the libraries that link it (an OBJECT library's objects reach
#   only the targets that link it directly).
function(pravik_add_library core)
  cmake_parse_arguments(L "WIN32" "DLL;EXE;BOUNDARY;DEF" "SOURCES;LIBS;RESOURCES" ${ARGN})
  if(L_DLL OR L_EXE)
    add_library(${core} OBJECT ${L_SOURCES})
  else()
    add_library(${core} STATIC ${L_SOURCES})
  endif()
  target_link_libraries(${core} PUBLIC pravik_defaults ${L_LIBS})

  if(L_DLL)
    set(binary ${L_DLL})
    add_library(${binary} SHARED ${L_BOUNDARY} ${L_DEF} ${L_RESOURCES})
    set_target_properties(${binary} PROPERTIES PREFIX "")
    target_link_options(${binary} PRIVATE -Wl,--exclude-all-symbols)
  elseif(L_EXE)
    set(binary ${L_EXE})
    if(L_WIN32)
      set(gui WIN32)
    endif()
    add_executable(${binary} ${gui} ${L_BOUNDARY} ${L_RESOURCES})
    target_link_options(${binary} PRIVATE -municode)
  else()
    if(L_BOUNDARY OR L_DEF OR L_RESOURCES)
      message(FATAL_ERROR "${core}: BOUNDARY, DEF and RESOURCES belong to a DLL or EXE")
    endif()
    return()
  endif()
  target_link_libraries(${binary} PRIVATE ${core})
endfunction()

# pravik_add_checked_test(name VERDICT kind COMMAND command [arg...] [WORKING_DIRECTORY dir])
# Every test of the project is registered here. It runs through cmake/run_test.cmake, which passes it only
# when the command ended with 0 and its output shows, by the VERDICT kind named there, that tests ran: a
# program that never started fails, with a message that says so. pravik_check_tests() refuses a build
# whose tests were added any other way.
set(PRAVIK_RUN_TEST ${CMAKE_CURRENT_LIST_DIR}/run_test.cmake)
function(pravik_add_checked_test name)
  cmake_parse_arguments(C "" "VERDICT;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT C_WORKING_DIRECTORY)
    set(C_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(logs ${CMAKE_BINARY_DIR}/Testing/output)
  file(MAKE_DIRECTORY ${logs})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DVERDICT=${C_VERDICT} -DLOG=${logs}/${name}.log -P ${PRAVIK_RUN_TEST}
      ${C_COMMAND}
    WORKING_DIRECTORY ${C_WORKING_DIRECTORY})
  set_property(GLOBAL APPEND PROPERTY PRAVIK_CHECKED_TESTS ${name})
endfunction()

# pravik_check_tests(): called once at the end of the top-level list file.
function(pravik_check_tests)
  get_property(checked GLOBAL PROPERTY PRAVIK_CHECKED_TESTS)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
    foreach(test IN LISTS tests)
      if(NOT test IN_LIST checked)
        message(FATAL_ERROR "test ${test} (in ${dir}) is not added through pravik_add_checked_test: "
          "nothing would check that it ran")
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()

# pravik_add_test(name SOURCES a.cpp ... LIBS lib ... [DEPENDS target ...]
#                 [ENVIRONMENTS test "VAR=value ..." ...])
# One GoogleTest program per call, run under Wine from the folder that holds the built DLLs as the test
# <name>. With ENVIRONMENTS it is run as one test per pair instead: the test named first, with the
# variables that follow (space-separated) set.
function(pravik_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS;ENVIRONMENTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE pravik_defaults GTest::gtest_main ${T_LIBS})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(NOT T_ENVIRONMENTS)
    set(T_ENVIRONMENTS ${name} "")
  endif()
  while(T_ENVIRONMENTS)
    list(POP_FRONT T_ENVIRONMENTS test variables)
    pravik_add_checked_test(${test} VERDICT gtest
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    string(REPLACE " " ";" variables "${variables}")
    set_tests_properties(${test} PROPERTIES TIMEOUT 600 ENVIRONMENT "${variables}")
  endwhile()
endfunction()

# pravik_add_test_program(name SOURCES a.cpp ... [LIBS lib ...] [WIN32])
# A program the tests start (a stand-in client, a probe, a tool that writes fixtures); it lands in bin/
# beside the rest and starts at wmain or wWinMain.
function(pravik_add_test_program name)
  cmake_parse_arguments(P "WIN32" "" "SOURCES;LIBS" ${ARGN})
  if(P_WIN32)
    set(gui WIN32)
  endif()
  add_executable(${name} ${gui} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE pravik_defaults ${P_LIBS})
  target_link_options(${name} PRIVATE -municode)
endfunction()
