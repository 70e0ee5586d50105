# The web build's libraries, in place of the desktop's find_package lines:
# SDL2 and its ttf, image and mixer libraries as tools/web-deps.sh built them
# for WebAssembly (QUORL_WEB_PREFIX), nlohmann's headers from the machine, and
# the web build's own INI reader.
enable_language(C)
# The SDL is ours: emscripten's own SDL 1 headers stay out of the search path.
add_compile_options(-sUSE_SDL=0)

if(NOT QUORL_WEB_PREFIX)
  message(FATAL_ERROR "The web build is made by tools/build-web.sh (QUORL_WEB_PREFIX is not set)")
endif()
# Emscripten's toolchain searches its own sysroot only, so every config is
# named outright.
set(SDL2_DIR ${QUORL_WEB_PREFIX}/lib/cmake/SDL2)
set(SDL2_ttf_DIR ${QUORL_WEB_PREFIX}/lib/cmake/SDL2_ttf)
set(SDL2_image_DIR ${QUORL_WEB_PREFIX}/lib/cmake/SDL2_image)
set(SDL2_mixer_DIR ${QUORL_WEB_PREFIX}/lib/cmake/SDL2_mixer)
# SDL2_ttf's config looks for freetype again, through the variables of
# CMake's FindFreetype.
set(FREETYPE_LIBRARY ${QUORL_WEB_PREFIX}/lib/libfreetype.a)
set(FREETYPE_INCLUDE_DIR_ft2build ${QUORL_WEB_PREFIX}/include/freetype2)
set(FREETYPE_INCLUDE_DIR_freetype2 ${QUORL_WEB_PREFIX}/include/freetype2)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image reads PNG through its own stb_image here, yet its config asks for
# libpng whenever PNG is on; an empty target answers for it.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

# nlohmann's json is headers only and the same for every target; a copy keeps
# the host's /usr/include (and its desktop SDL headers) out of the web build.
set(QUORL_NLOHMANN_DIR /usr/include/nlohmann CACHE PATH "nlohmann json headers")
file(COPY ${QUORL_NLOHMANN_DIR} DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/web-include)

add_library(quorl_web_inih STATIC ${CMAKE_SOURCE_DIR}/platform/web/inih/ini.c)
target_include_directories(quorl_web_inih PUBLIC ${CMAKE_SOURCE_DIR}/platform/web/inih)
add_library(PkgConfig::INIH ALIAS quorl_web_inih)
