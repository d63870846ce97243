# Wine's 64-bit loader runs the programs of the 64-bit build: it is the tests' emulator, and the scripts'
# Wine session (scripts/wine-env.sh) and the end-to-end test take it from here. Never plain "wine", which
# picks a loader by itself. Debian keeps wine64 off PATH, in lib/wine under its prefix; set PRAVIK_WINE64
# to use another. 32-bit code cannot run on this machine kind, so the 32-bit build has no emulator.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  find_program(PRAVIK_WINE64 NAMES wine64 PATH_SUFFIXES lib/wine REQUIRED
    DOC "Wine's 64-bit loader, which runs the tests of the 64-bit build")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PRAVIK_WINE64})
endif()
