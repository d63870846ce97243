# Brantel's sources, for every build that compiles them: this folder's CMakeLists.txt and the fuzz build,
# which takes all of them but the boundary. A new source file is listed here; the core's list takes no
# file that needs more of Windows than the rule evaluation does.

# The rule evaluation and the plug-in object; and the boundary: DllMain, the factory and the registration
# at load.
set(BRANTEL_CORE_SOURCES
  brantel_impl.cpp
  condition_item.cpp
  filter_result.cpp
  op_action_manager.cpp
  op_item_factory.cpp
  op_number_item.cpp
  op_string_item.cpp
  operator_table.cpp
  rule_operands.cpp)
set(BRANTEL_CORE_BOUNDARY dll_main.cpp)

foreach(sources BRANTEL_CORE_SOURCES BRANTEL_CORE_BOUNDARY)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
