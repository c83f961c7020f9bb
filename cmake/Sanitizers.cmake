# The sanitizer builds keep line tables only, which is all their reports need (full debug
# information costs a sixth of the compile time and doubles the objects), and the AddressSanitizer
# and fuzz builds optimise at -O1, the level those tools are made for: a third less compile time
# than -O2. A conversion's heavy work is FFmpeg's and x264's, which are not rebuilt.
if(CLIPRUNNER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
  # In optimised code with the sanitizers' checks GCC takes values for uninitialised that are not
  # (libstdc++'s <regex> among others); the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
if(CLIPRUNNER_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()
if(CLIPRUNNER_FUZZ)
  # Everything is instrumented for coverage but what follows the clock; only the fuzz targets
  # link libFuzzer's main.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage-ignorelist.txt
                      -fno-omit-frame-pointer -O1 -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()
