# Installs the build tree BUILD into PREFIX and checks what a desktop needs is there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

if(NOT EXISTS ${PREFIX}/bin/tessul)
  message(FATAL_ERROR "not installed: bin/tessul")
endif()
set(share ${PREFIX}/share)
foreach(file
    applications/tessul.desktop
    icons/hicolor/scalable/apps/tessul.svg
    icons/hicolor/scalable/status/tessul-playing.svg
    icons/hicolor/scalable/status/tessul-quiet.svg
    icons/hicolor/scalable/status/tessul-needs-input.svg
    mime/packages/tessul.xml
    doc/tessul/copyright)
  if(NOT EXISTS ${share}/${file})
    message(FATAL_ERROR "not installed: share/${file}")
  endif()
endforeach()
foreach(pack deep soft plastic metal clicky spring)
  if(NOT EXISTS ${share}/tessul/Packs/${pack}/pack.json)
    message(FATAL_ERROR "pack not installed: ${pack}")
  endif()
endforeach()

file(READ ${share}/applications/tessul.desktop entry)
foreach(line "Exec=tessul" "Icon=tessul" "Name=Tessul" "Type=Application")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()

# The shared MIME database reads the board file type as *.tessul.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${share}/mime RESULT_VARIABLE updated
                  OUTPUT_QUIET ERROR_QUIET)
  file(STRINGS ${share}/mime/globs2 globs REGEX "tessul")
  if(NOT updated EQUAL 0 OR NOT globs MATCHES "application/x-tessul-board:\\*\\.tessul")
    message(FATAL_ERROR "the board file type is not read as *.tessul: ${globs}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
