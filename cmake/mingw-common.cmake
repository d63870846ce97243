# Shared by both toolchain files; PRAVIK_TRIPLE names the target.
# The -posix compilers use the winpthreads thread model, which std::thread needs.
set(CMAKE_C_COMPILER ${PRAVIK_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRAVIK_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PRAVIK_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PRAVIK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
