# Fails when a C++ file of the project is not formatted by the project's .clang-format.
# Run as a test: cmake -DROOT=<source root> -P tests/FormatCheck.cmake
# Formatting a file: clang-format -i <file>

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "FormatCheck: pass the source root as -DROOT=<dir>")
endif()
if(NOT EXISTS "${ROOT}/.clang-format")
    # Without it clang-format silently falls back to its own default style.
    message(FATAL_ERROR "FormatCheck: ${ROOT}/.clang-format is missing")
endif()

find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "FormatCheck: clang-format not found; install it with scripts/install-deps "
                        "(Debian package clang-format)")
endif()

set(folders engine kits game app tests bench)
set(files)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    list(APPEND files ${found})
endforeach()

# Build trees (build/, build-asan/, ...) may sit inside the source folders and hold generated code.
set(checked)
foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    if(NOT rel MATCHES "(^|/)build[^/]*/")
        list(APPEND checked "${file}")
    endif()
endforeach()
list(SORT checked)

if(NOT checked)
    message(STATUS "FormatCheck: no C++ files under ${ROOT}")
    return()
endif()

# One run over every file; only when it fails, one run per file to name the culprits.
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run -Werror ${checked}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    list(LENGTH checked count)
    message(STATUS "FormatCheck: ${count} files checked, all formatted")
    return()
endif()

set(bad)
foreach(file IN LISTS checked)
    execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run -Werror "${file}"
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        file(RELATIVE_PATH rel "${ROOT}" "${file}")
        string(APPEND bad "\n  ${rel}")
        if(errors MATCHES "error: code should be clang-formatted")
            continue()
        endif()
        # Anything else (a bad .clang-format, an unreadable file) is shown as clang-format said it.
        string(APPEND bad "\n${errors}")
    endif()
endforeach()
if(NOT bad)
    message(FATAL_ERROR "FormatCheck: ${CLANG_FORMAT} failed on the whole set but on no single file")
endif()
message(FATAL_ERROR "FormatCheck: not formatted by .clang-format (run clang-format -i on them):${bad}")
