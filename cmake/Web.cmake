# The web build (Emscripten): the libraries come from the prefix that
# tools/web/libs.sh builds (build/web-libs/prefix), under the same target names
# the desktop build finds on the system, so the rest of CMakeLists.txt is shared.
set(UNDERFOOT_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-libs/prefix" CACHE PATH "Libraries built for the web")
if(NOT EXISTS "${UNDERFOOT_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${UNDERFOOT_WEB_PREFIX}: run tools/web.sh (it builds them once)")
endif()

function(underfoot_web_library target)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES;DEPENDS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${W_LIBS})
    list(APPEND libs "${UNDERFOOT_WEB_PREFIX}/lib/${l}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${UNDERFOOT_WEB_PREFIX}/include;${W_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs};${W_DEPENDS}"
    INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

underfoot_web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES "${UNDERFOOT_WEB_PREFIX}/include/SDL2")
underfoot_web_library(PkgConfig::SDL2_IMAGE LIBS libSDL2_image.a DEPENDS PkgConfig::SDL2)
underfoot_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a DEPENDS PkgConfig::SDL2)
underfoot_web_library(box2d::box2d LIBS libbox2d.a)
underfoot_web_library(pugixml::pugixml LIBS libpugixml.a)
underfoot_web_library(nlohmann_json::nlohmann_json)
underfoot_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
underfoot_web_library(fmt::fmt LIBS libfmt.a)
underfoot_web_library(spdlog::spdlog DEPENDS fmt::fmt DEFINES SPDLOG_FMT_EXTERNAL)
underfoot_web_library(CLI11::CLI11)
underfoot_web_library(Threads::Threads)
underfoot_web_library(ZLIB::ZLIB LIBS libz.a)
underfoot_web_library(GTest::gtest LIBS libgtest.a)
underfoot_web_library(GTest::gtest_main LIBS libgtest_main.a DEPENDS GTest::gtest)
underfoot_web_library(benchmark::benchmark LIBS libbenchmark.a)
set(GTest_FOUND TRUE)
set(benchmark_FOUND TRUE)

# Exceptions are on in every object and at the link (the runtime catches what
# a hook throws).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
