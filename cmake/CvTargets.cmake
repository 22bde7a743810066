# Small helpers that keep the per-folder CMakeLists short.
#
# One static library per subsystem folder: every .cpp of the folder and of the subfolders it
# names (a family of classes the subsystem groups apart) belongs to it, so adding a class to a
# folder needs no build edit.
#   cv_add_library(<target> [SUBFOLDERS <names...>] [DEPS <targets...>])
function(cv_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;SUBFOLDERS" ${ARGN})
    set(globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(subfolder IN LISTS ARG_SUBFOLDERS)
        list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${subfolder}/*.cpp")
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        target_include_directories(${target} PUBLIC ${CV_INCLUDE_ROOTS})
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        target_include_directories(${target} INTERFACE ${CV_INCLUDE_ROOTS})
    endif()
endfunction()

# One test program per test folder, made of every *Test.cpp in it; each test case is a CTest
# test named after its program, "<target>.<Suite>.<Case>", so that `ctest -R test_ui` runs one
# program's cases. Window and GL tests find the display the test command provides.
#
# Tests that open a window or a GL context (or otherwise talk to the X server: clipboard,
# displays, another program's window) take the CTest resource lock "display": they take turns
# on the one X server, so none switches it to full screen or takes the focus under another's
# feet, while every other test runs in parallel. Name them with any of:
#   DISPLAY_SOURCES <files...>   every test case defined in these *Test.cpp files of the folder
#                                (found by their TEST/TEST_F/TEST_P suite names; editing such a
#                                file re-runs the configuration, so a new suite is picked up)
#   DISPLAY_TESTS <patterns...>  test cases by GoogleTest name pattern: "Suite.*", "Suite.Case"
#   USES_DISPLAY                 every test case of the folder
# A file that mixes both kinds and wants its display-free cases to run in parallel keeps them in
# a suite of their own and names only the display suite with DISPLAY_TESTS. A test that starts
# the video system without the lock fails and says so (tests/support/DisplayLockCheck.cpp).
#   cv_add_test_folder(<target> [USES_DISPLAY] [DISPLAY_SOURCES <files...>]
#                      [DISPLAY_TESTS <patterns...>] [DEPS <targets...>])
function(cv_add_test_folder target)
    cmake_parse_arguments(ARG "USES_DISPLAY" "" "DEPS;DISPLAY_SOURCES;DISPLAY_TESTS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources} "${PROJECT_SOURCE_DIR}/tests/support/DisplayLockCheck.cpp")
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} PkgConfig::SDL2
        GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
        CV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        CV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")

    set(patterns ${ARG_DISPLAY_TESTS})
    foreach(source IN LISTS ARG_DISPLAY_SOURCES)
        cv_test_suites_of("${CMAKE_CURRENT_SOURCE_DIR}/${source}" suites)
        foreach(suite IN LISTS suites)
            # Plain and fixture cases, then the instantiated and typed forms of a suite.
            list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
        endforeach()
    endforeach()
    if(ARG_USES_DISPLAY)
        set(patterns "*")
    endif()

    # CV_TEST_DISPLAY tells the check whether the test holds the lock. (One variable per
    # property: the discovery flattens a list of them.)
    set(common ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    set(free ${common} ENVIRONMENT_MODIFICATION "CV_TEST_DISPLAY=set:0")
    set(locked ${common} ENVIRONMENT_MODIFICATION "CV_TEST_DISPLAY=set:1" RESOURCE_LOCK display)
    set(discovery DISCOVERY_TIMEOUT 60 TEST_PREFIX "${target}.")
    if(NOT patterns)
        gtest_discover_tests(${target} ${discovery} PROPERTIES ${free})
        return()
    endif()
    list(JOIN patterns ":" filter)
    if(NOT ARG_USES_DISPLAY)
        gtest_discover_tests(${target} ${discovery} TEST_FILTER "-${filter}"
            TEST_LIST ${target}_FREE_TESTS PROPERTIES ${free})
    endif()
    gtest_discover_tests(${target} ${discovery} TEST_FILTER "${filter}"
        TEST_LIST ${target}_DISPLAY_TESTS PROPERTIES ${locked})
endfunction()

# The GoogleTest suite names a test source defines, for cv_add_test_folder's DISPLAY_SOURCES.
function(cv_test_suites_of path out)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "Display test source ${path} does not exist")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    set(macro "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*")
    file(STRINGS "${path}" lines REGEX "${macro}[A-Za-z0-9_]+")
    set(suites)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "${macro}([A-Za-z0-9_]+).*" "\\2" suite "${line}")
        list(APPEND suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    if(NOT suites)
        message(FATAL_ERROR "No test suites found in display test source ${path}")
    endif()
    set(${out} ${suites} PARENT_SCOPE)
endfunction()

# One benchmark program per file in bench/, part of the target "benchmarks".
#   cv_add_benchmark(<name> [DEPS <targets...>])
function(cv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    add_dependencies(benchmarks bench_${name})
endfunction()

# One fuzz target per parser: fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput. The fuzz
# build (CV_FUZZ, clang) links it with libFuzzer; the ordinary build links the replay program
# instead, and a test replays the corpus: fuzz/seeds/<name>/, fuzz/regressions/<name>/ and the
# seeds the fixture tools write at build time (SEEDS folders or files, made by the DEPENDS
# targets). fuzz/run.sh reads the same corpus list from <build>/fuzz/<name>.seeds.
#   cv_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...>
#                      [SEEDS <folders or files...>] [DEPENDS <targets...>])
function(cv_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS;DEPENDS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    # Shared test helpers (the tests' device settings) are included by path from the root.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    if(CV_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${target} PRIVATE cv_fuzz_replay)
    endif()
    if(ARG_DEPENDS)
        add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    add_dependencies(fuzz_targets ${target})

    set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name}"
               "${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name}" ${ARG_SEEDS})
    list(JOIN corpus "\n" lines)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}.seeds" "${lines}\n")
    if(NOT CV_FUZZ AND CV_BUILD_TESTS)
        add_test(NAME fuzz_replay_${name} COMMAND ${target} ${corpus})
        set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120 LABELS fuzz
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endif()
endfunction()

# Embeds a text file (a built-in script) into a target as the character array <symbol>, with
# <symbol>Size its byte count (cmake/EmbedText.cmake writes the source).
#   cv_embed_text(<target> <input file> <symbol> <comment>)
function(cv_embed_text target input symbol comment)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
                -P "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
        DEPENDS "${input}" "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake"
        COMMENT "${comment}")
    target_sources(${target} PRIVATE "${output}")
endfunction()

# A fixture writer: a program of tools/ that writes, at build time, fixtures the tests, the fuzz
# seeds and the benchmarks read from the build folder. Makes the program <name> from SOURCES
# and the target <name>_data, which makes the FOLDERS (and the ALSO_MAKE ones) and runs the
# program with the FOLDERS as its arguments whenever the program changed.
#   cv_add_fixture_writer(<name> SOURCES <files...> FOLDERS <folders...>
#                         [ALSO_MAKE <folders...>] [LIBS <targets...>] COMMENT <text>)
function(cv_add_fixture_writer name)
    cmake_parse_arguments(ARG "" "COMMENT" "SOURCES;FOLDERS;ALSO_MAKE;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    list(GET ARG_FOLDERS 0 first)
    set(stamp "${first}/.stamp")
    add_custom_command(
        OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_FOLDERS} ${ARG_ALSO_MAKE}
        COMMAND ${name} ${ARG_FOLDERS}
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ${name}
        COMMENT "${ARG_COMMENT}")
    add_custom_target(${name}_data ALL DEPENDS "${stamp}")
endfunction()
