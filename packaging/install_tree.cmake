# cmake -DBUILD_DIR=... -DPREFIX=... -DGAME=games/quorl-quiz
#       -DCONTENT=share/games/quorl-quiz/content -DMODULES=lib/x86_64-linux-gnu/quorl-quiz -DSERVICE=bin/quorl-service
#       -DBUILD_GAME=... -P install_tree.cmake
#
# Installs the build into PREFIX and starts the installed game from another
# folder, with nothing pointing it at the source or build tree: its question
# banks must check clean and its Mode screen must look exactly as the build
# tree's game draws it (same art, pictures and fonts).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed")
endif()

# The sounds are not drawn, so they are looked for by name.
file(GLOB sounds RELATIVE ${BUILD_DIR}/content ${BUILD_DIR}/content/sound/*)
foreach(sound IN LISTS sounds)
  if(NOT EXISTS ${PREFIX}/${CONTENT}/${sound})
    message(FATAL_ERROR "${sound} is not installed in ${PREFIX}/${CONTENT}")
  endif()
endforeach()

# The service's modules are installed, and the installed service loads the
# PostgreSQL one (nothing listens on port 1: the store fails to connect).
foreach(module quorl-drawing.so quorl-postgres.so quorl-serving.so)
  if(NOT EXISTS ${PREFIX}/${MODULES}/${module})
    message(FATAL_ERROR "${module} is not installed in ${PREFIX}/${MODULES}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/${SERVICE} --database postgresql://127.0.0.1:1/none
                ERROR_VARIABLE err RESULT_VARIABLE failed)
if(NOT failed EQUAL 1 OR NOT err MATCHES "quorl-service: PostgreSQL: " OR err MATCHES "cannot load|none of")
  message(FATAL_ERROR "the installed quorl-service did not reach PostgreSQL through its module (${failed}):\n${err}")
endif()

set(elsewhere ${PREFIX}/elsewhere)
file(MAKE_DIRECTORY ${elsewhere})
set(script ${elsewhere}/mode.script)
file(WRITE ${script} "until-screen Mode\nscreenshot ${elsewhere}/installed.png\ndump state\n")
set(clean_env ${CMAKE_COMMAND} -E env --unset=QUORL_CONTENT --unset=QUORL_FONT_DIR)

execute_process(COMMAND ${clean_env} ${PREFIX}/${GAME} --check-content
                WORKING_DIRECTORY ${elsewhere} OUTPUT_VARIABLE out RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed game's content does not check clean:\n${out}")
endif()

execute_process(COMMAND ${clean_env} ${PREFIX}/${GAME} --headless --seed 1
                        --data-dir ${elsewhere}/data --script ${script}
                WORKING_DIRECTORY ${elsewhere} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE failed)
if(failed OR NOT out MATCHES "\"screen\":\"Mode\"")
  message(FATAL_ERROR "the installed game did not reach Mode (${failed}):\n${out}\n${err}")
endif()

# In its window (SDL's dummy one), the installed game starts its own studio
# service from the installed serving module.
file(WRITE ${script} "until-screen Mode\nframes 30\n")
execute_process(COMMAND ${clean_env} SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${PREFIX}/${GAME}
                        --renderer software --data-dir ${elsewhere}/windowed --script ${script}
                WORKING_DIRECTORY ${elsewhere} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed OR err MATCHES "did not start|cannot load|none of" OR NOT EXISTS ${elsewhere}/windowed/quorl-service.db)
  message(FATAL_ERROR "the installed game did not start its own service (${failed}):\n${err}")
endif()

file(WRITE ${script} "until-screen Mode\nscreenshot ${elsewhere}/built.png\n")
execute_process(COMMAND ${BUILD_GAME} --headless --seed 1 --data-dir ${elsewhere}/built-data
                        --script ${script}
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE failed)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${elsewhere}/installed.png
                        ${elsewhere}/built.png RESULT_VARIABLE differs)
if(failed OR differs)
  message(FATAL_ERROR "the installed game draws Mode unlike the built one: "
                      "compare ${elsewhere}/installed.png with ${elsewhere}/built.png")
endif()
message(STATUS "installed into ${PREFIX}: content checks clean, Mode reached and drawn alike")
