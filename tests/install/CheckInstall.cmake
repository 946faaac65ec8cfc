# Installs the build tree BUILD into PREFIX and checks what a desktop needs is there.
include(${CMAKE_CURRENT_LIST_DIR}/InstallInto.cmake)

if(NOT EXISTS ${PREFIX}/bin/tessul)
  message(FATAL_ERROR "not installed: bin/tessul")
endif()
foreach(file
    applications/tessul.desktop
    icons/hicolor/scalable/apps/tessul.svg
    icons/hicolor/scalable/mimetypes/application-x-tessul-board.svg
    mime/packages/tessul.xml
    metainfo/org.tessul.Tessul.metainfo.xml
    man/man1/tessul.1.gz
    doc/tessul/copyright
    doc/tessul/changelog.gz)
  if(NOT EXISTS ${share}/${file})
    message(FATAL_ERROR "not installed: share/${file}")
  endif()
endforeach()
# Only the icons that the desktop reads: the tray's are drawn from the program.
file(GLOB_RECURSE icons RELATIVE ${share}/icons ${share}/icons/*)
if(NOT icons STREQUAL "hicolor/scalable/apps/tessul.svg;hicolor/scalable/mimetypes/application-x-tessul-board.svg")
  message(FATAL_ERROR "installed icons: ${icons}")
endif()
foreach(pack deep soft plastic metal clicky spring)
  if(NOT EXISTS ${share}/tessul/Packs/${pack}/pack.json)
    message(FATAL_ERROR "pack not installed: ${pack}")
  endif()
endforeach()

file(READ ${share}/applications/tessul.desktop entry)
foreach(line "Exec=tessul %F" "Icon=tessul" "Name=Tessul" "Type=Application"
             "MimeType=application/x-tessul-board;")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()

# The shared MIME database reads the board file type as *.tessul, with its icon.
find_program(UPDATE_MIME update-mime-database)
if(NOT UPDATE_MIME AND "$ENV{CI}" STREQUAL "true")
  message(FATAL_ERROR "update-mime-database is not installed")
endif()
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${share}/mime RESULT_VARIABLE updated
                  OUTPUT_QUIET ERROR_QUIET)
  file(STRINGS ${share}/mime/globs2 globs REGEX "tessul")
  if(NOT updated EQUAL 0 OR NOT globs MATCHES "application/x-tessul-board:\\*\\.tessul")
    message(FATAL_ERROR "the board file type is not read as *.tessul: ${globs}")
  endif()
  file(STRINGS ${share}/mime/icons icon REGEX "tessul")
  if(NOT icon STREQUAL "application/x-tessul-board:application-x-tessul-board")
    message(FATAL_ERROR "the board file type's icon is not read: ${icon}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
