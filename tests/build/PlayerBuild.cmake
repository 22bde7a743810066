# Configures the player's build as ./run-game.sh does and fails when its default target would
# build a test fixture writer, a benchmark or a fuzz target: the player's build makes the game
# and what it needs at run time only.
#   cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<scratch folder> -P PlayerBuild.cmake
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCV_BUILD_TESTS=OFF -DCV_BUILD_BENCH=OFF
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the player's build does not configure")
endif()
execute_process(COMMAND ninja -C ${BINARY_DIR} -t commands all
                OUTPUT_VARIABLE commands RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ninja cannot list the player's build")
endif()
foreach(unwanted image_fixtures files_fixtures sound_fixtures render_fixtures movie_fixtures
                 k3d_fixtures bench_ fuzz_ gtest)
    string(FIND "${commands}" "${unwanted}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the player's build builds \"${unwanted}\"")
    endif()
endforeach()
