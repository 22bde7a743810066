# Small helpers that keep the per-folder CMakeLists short.
#
# One static library per source folder: every .cpp of the folder belongs to it, so adding a
# class to a folder needs no build edit.
#   cv_add_library(<target> [DEPS <targets...>])
function(cv_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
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
# test. Window and GL tests find the display the test command provides; a folder whose tests
# open windows says USES_DISPLAY, so those tests take turns on the one X server instead of
# switching it to full screen under each other's feet.
#   cv_add_test_folder(<target> [USES_DISPLAY] [DEPS <targets...>])
function(cv_add_test_folder target)
    cmake_parse_arguments(ARG "USES_DISPLAY" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
        CV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        CV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    set(properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    if(ARG_USES_DISPLAY)
        list(APPEND properties RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# One benchmark program per file in bench/.
#   cv_add_benchmark(<name> [DEPS <targets...>])
function(cv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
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
