# Installs the build tree BUILD into PREFIX and runs the desktop's own checkers on the
# menu entry and the software-centre listing: any error, warning or hint fails.
include(${CMAKE_CURRENT_LIST_DIR}/InstallInto.cmake)

# A missing checker fails under CI=true and skips the test elsewhere.
foreach(program desktop-file-validate appstreamcli)
  find_program(found_${program} ${program})
  if(NOT found_${program})
    if("$ENV{CI}" STREQUAL "true")
      message(FATAL_ERROR "${program} is not installed")
    endif()
    message("SKIPPED: ${program} is not installed")
    return()
  endif()
endforeach()

# check(what COMMAND...): fails with the checker's words when it exits non-zero; its
# words are left in `said`.
function(check what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${what} does not pass ${ARGV1}:\n${out}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()
# desktop-file-validate exits 0 on hints, such as a second main category.
check("menu entry" ${found_desktop-file-validate} ${share}/applications/tessul.desktop)
if(said)
  message(FATAL_ERROR "desktop-file-validate on the menu entry:\n${said}")
endif()
# The listing alone, then with what it names in the tree (the menu entry, the icon).
check("software listing" ${found_appstreamcli} validate --no-net
      ${share}/metainfo/org.tessul.Tessul.metainfo.xml)
check("software listing" ${found_appstreamcli} validate-tree --no-net ${PREFIX})
file(REMOVE_RECURSE ${PREFIX})
