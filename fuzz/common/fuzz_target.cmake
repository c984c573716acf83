# One libFuzzer target of a file reader: the reader's own sources are built
# into it with the fuzzer's coverage and the address and undefined-behaviour
# sanitizers; the platform library supplies message boxes and traces.
function(pf_fuzz_target name)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    set(target fuzz_${name})
    add_executable(${target} ${ARGN})
    set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_compile_options(${target} PRIVATE ${flags} -fno-omit-frame-pointer -g)
    target_link_options(${target} PRIVATE ${flags})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/game/engine
                               ${PROJECT_SOURCE_DIR}/fuzz/common)
    target_link_libraries(${target} PRIVATE platform)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

set(PF_ENGINE_DIR ${PROJECT_SOURCE_DIR}/game/engine)
