# Each layer is one library made of every source file in its folder, so that new
# units only need a new file. A layer with no sources yet makes no library, and the
# layers above link only what exists.

# tessul_layer(NAME DIR [RECURSE])
function(tessul_layer name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  endif()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE tessul_warnings)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# tessul_link_if(TARGET VISIBILITY LIBS...): link the libraries that exist.
function(tessul_link_if target visibility)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      target_link_libraries(${target} ${visibility} ${lib})
    endif()
  endforeach()
endfunction()

# tessul_gtest(NAME SOURCES... [LIBS ...] [LABELS ...]): one GoogleTest binary,
# each test registered with CTest.
function(tessul_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tessul_warnings GTest::gtest GTest::gtest_main GTest::gmock
                                        Threads::Threads ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${ARG_LABELS}" ${ARG_PROPERTIES})
endfunction()
