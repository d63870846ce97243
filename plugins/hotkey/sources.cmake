# Tramble's sources, for every build that compiles them: this folder's CMakeLists.txt and the fuzz build,
# which takes the shortcut table. A new source file is listed here; the table's list takes no file that
# needs the host or its windows.

# The shortcut table read from its JSON text.
set(TRAMBLE_TABLE_SOURCES hotkey_table.cpp)

# The whole plug-in but its boundary: the table, its files and settings page, the host access and the UI
# wrappers; and the boundary: DllMain and the work done while the library loads.
set(TRAMBLE_CORE_SOURCES
  at_exit_manager.cpp
  file_io.cpp
  host_access.cpp
  hotkey_cells.cpp
  hotkey_config_manager_impl.cpp
  hotkey_key_names.cpp
  ${TRAMBLE_TABLE_SOURCES}
  notify_item.cpp
  plugin_runtime.cpp
  setting_hotkey_page.cpp
  system_setting_event.cpp
  system_setting_form.cpp
  task_wrapper.cpp
  tramble_impl.cpp
  ui/base_control.cpp
  ui/button.cpp
  ui/click_event_wrapper.cpp
  ui/dummy_window_listener.cpp
  ui/edit_view.cpp
  ui/simple_controls.cpp
  ui/simple_list_box.cpp
  ui/text_changed_callback.cpp
  ui/xml_form.cpp
  user_files.cpp
  user_table_file.cpp)
set(TRAMBLE_CORE_BOUNDARY tramble_dll.cpp)

foreach(sources TRAMBLE_TABLE_SOURCES TRAMBLE_CORE_SOURCES TRAMBLE_CORE_BOUNDARY)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
