# Fails when a tracked C++ source differs from what clang-format makes of it, and names the files.
# Sources are listed by git so that build folders and generated code are never checked.
execute_process(COMMAND git ls-files -- "*.cpp" "*.h"
                WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE tracked RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
list(FILTER tracked EXCLUDE REGEX "^$")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${tracked}
                WORKING_DIRECTORY "${SOURCE_DIR}"
                ERROR_VARIABLE complaints RESULT_VARIABLE formatted)
if(NOT formatted EQUAL 0)
    string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error" places "${complaints}")
    set(files "")
    foreach(place IN LISTS places)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${place}")
        list(APPEND files "${file}")
    endforeach()
    list(REMOVE_DUPLICATES files)
    list(JOIN files "\n  " named)
    message(FATAL_ERROR "These sources differ from .clang-format (run clang-format -i on them):\n  ${named}")
endif()
