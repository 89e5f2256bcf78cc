# The fuzzing build (preset "fuzz", docs/fuzzing.md): clang with libFuzzer, native
# only (the simulated machine and the headless toolkit). Every library and program of
# the build is instrumented for libFuzzer's coverage feedback and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz targets in fuzz/ link
# libFuzzer's driver (-fsanitize=fuzzer), see fuzz/CMakeLists.txt.
if(WIN32)
  message(FATAL_ERROR "VELMORA_FUZZ is for the native build only")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELMORA_FUZZ needs clang (libFuzzer): use the preset \"fuzz\"")
endif()

# -O1 keeps the runs fast and the stacks readable; Debug keeps the assertions.
add_compile_options(-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
