# pelcor_library(NAME DIR [QT] LIBS ...): a static library made of every .cpp in
# DIR; DIR is its public include folder, so code writes #include <List.h>.
function(pelcor_library name dir)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
  if(NOT sources)
    # A layer that has no code yet still provides its include folder.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${dir}")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC "${dir}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# pelcor_test(NAME DIR [GUI] [LEAK_CHECKED] LIBS ...): one test program made
# of every .cpp in DIR, its cases registered with CTest one by one. GUI
# programs get the shared main of tests/GuiTestMain.cpp, which makes one
# application for the whole program; a folder that brings its own main.cpp
# links plain gtest; the others get tests/TestMain.cpp. Both mains give each run a temporary
# home. Every test runs on Qt's offscreen platform and knows where the
# shared resource fixtures are. LEAK_CHECKED marks a program that makes no
# Qt application: built with AddressSanitizer, a leak fails its test.
function(pelcor_test name dir)
  cmake_parse_arguments(ARG "GUI;LEAK_CHECKED" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  if(NOT sources)
    return()
  endif()
  if(ARG_GUI)
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/GuiTestMain.cpp")
  elseif(NOT EXISTS "${dir}/main.cpp")
    list(APPEND sources "${PROJECT_SOURCE_DIR}/tests/TestMain.cpp")
  endif()
  add_executable(${name} ${sources})
  set_property(GLOBAL APPEND PROPERTY PELCOR_TEST_PROGRAMS ${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  target_include_directories(${name} PRIVATE "${dir}" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    PELCOR_FIXTURES_DIR="${PELCOR_FIXTURES_DIR}"
    PELCOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PELCOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(leaks "")
  if(ARG_LEAK_CHECKED)
    # Appended, so it wins over a detect_leaks=0 given for the whole suite.
    set(leaks ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=1")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${leaks})
endfunction()
