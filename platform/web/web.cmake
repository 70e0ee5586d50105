# The web build's page: the game with the web shell, linked into
# quorl-quiz.html with its .wasm and the packed content (question banks, art,
# fonts, sounds), all in ${CMAKE_BINARY_DIR}/site, the folder the studio
# service serves at /play/.
set(QUORL_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(QUORL_WEB_CONTENT ${CMAKE_BINARY_DIR}/web-content CACHE PATH
    "The content to pack: content/, fonts/ and content/sound/ made by tools/build-web.sh")

add_executable(quorl-quiz
  shell/web_main.cpp
  shell/web_shell.cpp
  shell/driver.cpp
  platform/web/web_services.cpp
  platform/web/web_game_service.cpp
  # The desktop's link gate, the same for every link the game opens.
  platform/desktop/link_gate.cpp
  # The social network's dialogs as links, as the desktop builds them.
  platform/desktop/social_dialogs.cpp
  platform/sdl/sdl_canvas.cpp
  platform/sdl/sdl_fonts.cpp
  platform/sdl/art_raster.cpp
  platform/sdl/art_ahead.cpp
  platform/sdl/sdl_audio.cpp
  platform/sdl/mixer_api.cpp
  platform/sdl/sdl_pointer.cpp
  platform/sdl/sdl_keys.cpp
)
target_link_libraries(quorl-quiz PRIVATE quorl_game
  SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static
  SDL2::SDL2-static)
set_target_properties(quorl-quiz PROPERTIES
  SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${QUORL_WEB_SITE})

set(web ${CMAKE_SOURCE_DIR}/platform/web)
target_link_options(quorl-quiz PRIVATE
  # The SDL is ours, not emscripten's own SDL 1 emulation.
  -sUSE_SDL=0
  --shell-file ${web}/shell.html
  --pre-js ${web}/page.js
  --js-library ${web}/library_quorl.js
  # Debian's closure compiler is too old for this emscripten.
  --closure 0
  # Debian's htmlmin does not take the options emscripten passes it.
  -sMINIFY_HTML=0
  -lidbfs.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  --preload-file ${QUORL_WEB_CONTENT}@/
)
set_property(TARGET quorl-quiz APPEND PROPERTY LINK_DEPENDS
  ${web}/shell.html ${web}/page.js ${web}/library_quorl.js)

# The page's icon is the game's own logo.
add_custom_command(TARGET quorl-quiz POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/content/art/logo_game.svg
          ${QUORL_WEB_SITE}/icon.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${QUORL_WEB_SITE}/quorl-quiz.html ${QUORL_WEB_SITE}/index.html)
