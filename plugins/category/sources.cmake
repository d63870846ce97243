# Quiddle's sources, for every build that compiles them: this folder's CMakeLists.txt and the fuzz build,
# which takes the rule table. A new source file is listed here; the rule table's list takes no file that
# needs the host or the store library.

# The rule table: the category rules read from their JSON text.
set(QUIDDLE_RULE_SOURCES category_rule_store.cpp)

# The whole plug-in but its boundary: the rule table, the plug-in object and its store reads; and the
# boundary: the factory, the registration at load and DllMain.
set(QUIDDLE_CORE_SOURCES ${QUIDDLE_RULE_SOURCES} quiddle_impl.cpp store_entry_text.cpp)
set(QUIDDLE_CORE_BOUNDARY quiddle_dll.cpp)

foreach(sources QUIDDLE_RULE_SOURCES QUIDDLE_CORE_SOURCES QUIDDLE_CORE_BOUNDARY)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
