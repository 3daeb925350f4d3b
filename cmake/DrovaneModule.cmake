# One library per module folder under src/, with its tests under tests/ at
# the same relative path. Sources are globbed so that adding a file to a
# module needs no edit here.
function(drovane_module target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  if(DROVANE_TESTS AND NOT DROVANE_FUZZ)
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
    if(tests)
      set(test_target ${target}_tests)
      add_executable(${test_target} ${tests})
      target_include_directories(${test_target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
      target_compile_definitions(${test_target} PRIVATE DROVANE_FIXTURES_DIR="${DROVANE_FIXTURES_DIR}")
      target_link_libraries(${test_target} PRIVATE ${target} drovane_testing GTest::gtest GTest::gmock GTest::gtest_main)
      gtest_discover_tests(${test_target} DISCOVERY_MODE PRE_TEST
                           PROPERTIES ENVIRONMENT "DROVANE_FIXTURES_DIR=${DROVANE_FIXTURES_DIR}")
    endif()
  endif()
endfunction()
