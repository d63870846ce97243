# update.exe's sources, for every build that compiles them: this folder's CMakeLists.txt and the fuzz build,
# which takes the readers of outside input (the first two lists). A new source file is listed here, in the
# part it belongs to; a reader's list takes no file that needs the program's windows, threads or sockets.

# The update description and the version file: the XML reader and what reads through it.
set(PRAVIK_UPDATER_XML_SOURCES
  xml_serializer.cpp
  xml_nesting.cpp
  update_configs.cpp
  version_file.cpp
  file_content.cpp)
# The addresses of descriptions and packages.
set(PRAVIK_UPDATER_URL_SOURCES http_url.cpp)

# The whole program but its entry: the notification hub, task window, the readers above, download manager,
# process control, message loop and dialog, command line and paths, and the engine; with the dialog
# template and icon, as the dialog's tests load them too.
set(PRAVIK_UPDATER_CORE_SOURCES
  notify_center.cpp
  task_window.cpp
  ${PRAVIK_UPDATER_XML_SOURCES}
  ${PRAVIK_UPDATER_URL_SOURCES}
  download_manager.cpp
  process_control.cpp
  message_loop.cpp
  main_dlg.cpp
  command_line.cpp
  package_path.cpp
  update_engine.cpp
  engine_callbacks.cpp
  res/update_dialog.rc)
set(PRAVIK_UPDATER_CORE_BOUNDARY main.cpp)
set(PRAVIK_UPDATER_CORE_RESOURCES res/update_manifest.rc)

foreach(sources PRAVIK_UPDATER_XML_SOURCES PRAVIK_UPDATER_URL_SOURCES PRAVIK_UPDATER_CORE_SOURCES
                PRAVIK_UPDATER_CORE_BOUNDARY PRAVIK_UPDATER_CORE_RESOURCES)
  list(TRANSFORM ${sources} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
