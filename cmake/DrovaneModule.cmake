# One library per module folder under src/, with its tests under tests/ at
# the same relative path. Sources are globbed so that adding a file to a
# module needs no edit here.
# Per-platform sources carry a suffix (FooLinux.cpp, FooMacOS.cpp, FooMacOS.mm,
# and for tests FooLinuxTest.cpp, FooMacOSTest.mm); only the current
# platform's are built. Objective-C++ (.mm) builds on Apple only.
function(drovane_platform_sources list)
  set(kept)
  foreach(source IN LISTS ${list})
    get_filename_component(name "${source}" NAME_WE)
    if(name MATCHES "Linux(Tests?)?$" AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
      continue()
    elseif(name MATCHES "MacOS(Tests?)?$" AND NOT APPLE)
      continue()
    elseif(name STREQUAL "FrameworkUpdaterMacOS" AND NOT DROVANE_UPDATE_FRAMEWORK)
      continue()  # built only when the build is given the self-update framework
    endif()
    list(APPEND kept "${source}")
  endforeach()
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

# ROOT names the top-level folder the module lives in: src (the default) or
# desktop (the simulated session, whose headers are included as
# "desktop/<dir>/Name.h"); its tests live under tests/<ROOT unless src>/<dir>.
function(drovane_module target dir)
  cmake_parse_arguments(ARG "" "ROOT" "DEPS" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT src)
  endif()
  set(include_dir "${CMAKE_SOURCE_DIR}/src")
  set(test_dir "${CMAKE_SOURCE_DIR}/tests/${dir}")
  if(NOT ARG_ROOT STREQUAL "src")
    set(include_dir "${CMAKE_SOURCE_DIR}")
    set(test_dir "${CMAKE_SOURCE_DIR}/tests/${ARG_ROOT}/${dir}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_ROOT}/${dir}/*.cpp")
  if(APPLE)
    # The macOS layer: Objective-C++ with ARC.
    file(GLOB objc_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_ROOT}/${dir}/*.mm")
    set_source_files_properties(${objc_sources} PROPERTIES COMPILE_OPTIONS "-fobjc-arc")
    list(APPEND sources ${objc_sources})
  endif()
  drovane_platform_sources(sources)
  set(frameworks)
  if(APPLE AND sources MATCHES "\\.mm(;|$)")
    set(frameworks ${DROVANE_APPLE_FRAMEWORKS})
  endif()
  if(sources)
    # Static unless BUILD_SHARED_LIBS is on (the sanitised builds: see dev).
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC "${include_dir}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${frameworks})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${include_dir}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  drovane_tests(${target}_tests FOLDER "${test_dir}" LIBS ${target})
endfunction()

# A test program: every .cpp in FOLDER (and on macOS every .mm: the macOS
# instantiations of the contract suites) for this platform, linked with
# LIBS, the shared test support and GoogleTest, with the fixtures' folder
# known at build time and at run time, each test registered with CTest.
# Nothing in a build without tests, or in the fuzz build; nothing for a
# folder without tests.
function(drovane_tests target)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  if(NOT DROVANE_TESTS OR DROVANE_FUZZ)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS "${ARG_FOLDER}/*.cpp")
  if(APPLE)
    file(GLOB objc_tests CONFIGURE_DEPENDS "${ARG_FOLDER}/*.mm")
    set_source_files_properties(${objc_tests} PROPERTIES COMPILE_OPTIONS "-fobjc-arc")
    list(APPEND tests ${objc_tests})
  endif()
  drovane_platform_sources(tests)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${target} PRIVATE DROVANE_FIXTURES_DIR="${DROVANE_FIXTURES_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} drovane_testing GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "DROVANE_FIXTURES_DIR=${DROVANE_FIXTURES_DIR}")
endfunction()
