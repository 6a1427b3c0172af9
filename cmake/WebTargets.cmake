# What the web build makes, beside the shared libraries engine and game:
#  - the page: build/web/index.html with index.js, index.wasm and index.data
#    (the data folder, preloaded into the page's file system at /data);
#  - web_unit_tests: the preference store, timed sequences, map loader and
#    number-reading tests, run under node on the real file system;
#  - bench_level_run: the level benchmark, run under node.
set(UNDERFOOT_WEB_PAGE_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/engine/app/web)

# emcc wants '$' in these names, which Ninja's command lines mangle: an @file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link-flags.txt
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")

set_target_properties(underfoot PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${UNDERFOOT_WEB_PAGE_DIR})
target_link_options(underfoot PRIVATE
  "@${CMAKE_BINARY_DIR}/web-link-flags.txt"
  -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,addRunDependency,removeRunDependency]"
  "--shell-file=${WEB_DIR}/shell.html" "--pre-js=${WEB_DIR}/page.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/data@/data"
  "--exclude-file=*.md")
set_property(TARGET underfoot APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_DIR}/page.js)
# The data is packed at the link: relink when any of it changes.
file(GLOB_RECURSE WEB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET underfoot APPEND PROPERTY LINK_DEPENDS ${WEB_DATA_FILES})

enable_testing()
include(GoogleTest)
set(WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# These tests start no game process: the support library's process helpers stay out.
add_library(test_support INTERFACE)
target_link_libraries(test_support INTERFACE engine GTest::gtest)
target_include_directories(test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_support INTERFACE
  UNDERFOOT_TEST_DIR="${CMAKE_SOURCE_DIR}/tests"
  UNDERFOOT_DATA_DIR="${CMAKE_SOURCE_DIR}/data")

file(GLOB WEB_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/engine/prefs/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/core/SequenceTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/core/NumberTextTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/data/MapLoaderTest.cpp)
add_executable(web_unit_tests ${WEB_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
target_compile_options(web_unit_tests PRIVATE ${UNDERFOOT_WARNINGS})
target_link_libraries(web_unit_tests PRIVATE test_support GTest::gtest_main)
target_link_options(web_unit_tests PRIVATE ${WEB_NODE_LINK})
gtest_discover_tests(web_unit_tests DISCOVERY_TIMEOUT 120 TEST_PREFIX "web.")

add_executable(bench_level_run ${CMAKE_SOURCE_DIR}/bench/level_run.cpp)
target_link_libraries(bench_level_run PRIVATE game engine benchmark::benchmark)
target_compile_definitions(bench_level_run PRIVATE UNDERFOOT_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_options(bench_level_run PRIVATE ${WEB_NODE_LINK})

# The game itself under node, headless on the real file system: the same
# WebAssembly code the page runs, for comparing a run with the native one.
add_executable(underfoot_node ${CMAKE_SOURCE_DIR}/game/main.cpp)
target_link_libraries(underfoot_node PRIVATE game CLI11::CLI11)
target_link_options(underfoot_node PRIVATE ${WEB_NODE_LINK})
