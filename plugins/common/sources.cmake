# The sources of the plug-ins' shared pieces, for every build that compiles them: this folder's
# CMakeLists.txt and the fuzz build, which takes the JSON helper. A new source file is listed here, in the
# library it belongs to.

# The JSON helper: parse, views, the compact writer, and Boost.JSON's compiled part.
set(PRAVIK_JSON_SOURCES json_util.cpp json_parse.cpp json_far_numbers.cpp json_boost_src.cpp)
# The log writer.
set(PLUGIN_LOG_SOURCES helper/log_line.cpp)
# The store wrapper, and the two ways of its log lines.
set(PLUGIN_FS_WRAPPER_SOURCES helper/file_system_wrapper.cpp)
set(PLUGIN_FS_WRAPPER_LOG_LINES_SOURCES helper/store_wrapper_log_lines.cpp)
set(PLUGIN_FS_WRAPPER_NO_LOG_SOURCES helper/store_wrapper_no_log.cpp)

foreach(sources PRAVIK_JSON_SOURCES PLUGIN_LOG_SOURCES PLUGIN_FS_WRAPPER_SOURCES
                PLUGIN_FS_WRAPPER_LOG_LINES_SOURCES PLUGIN_FS_WRAPPER_NO_LOG_SOURCES)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
