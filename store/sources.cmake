# The store folder's sources, for every build that compiles them: this folder's CMakeLists.txt and the
# fuzz build, which takes all of them but the store library's boundary. A new source file is listed here,
# in the library it belongs to.

# The UTF-8 helpers.
set(PRAVIK_UTF_SOURCES utf_convert.cpp)

# The all-or-nothing write of a whole file.
set(PRAVIK_FILE_REPLACE_SOURCES file_replace.cpp)

# The engine of the store library Drellan.dll (stream, item coding, the FSNS classes, compaction and the
# factory), and its boundary: the factory's export.
set(PRAVIK_STORE_SOURCES
  item_coding.cpp
  item_bytes.cpp
  page_reservation.cpp
  file_stream.cpp
  file_system.cpp
  store_writing.cpp
  write_checks.cpp
  write_safety.cpp
  record_reader.cpp
  record_survey.cpp
  store_compaction.cpp
  file_item_enum.cpp
  file_file_system.cpp)
set(PRAVIK_STORE_BOUNDARY drellan_exports.cpp)

# The updater's layer over the engine: wrapper, package extraction, file handle.
set(PRAVIK_STORE_WRAPPER_SOURCES
  file_system_wrapper.cpp
  package_extract.cpp
  file_handle.cpp
  full_path.cpp)

foreach(sources PRAVIK_UTF_SOURCES PRAVIK_FILE_REPLACE_SOURCES PRAVIK_STORE_SOURCES PRAVIK_STORE_BOUNDARY PRAVIK_STORE_WRAPPER_SOURCES)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
