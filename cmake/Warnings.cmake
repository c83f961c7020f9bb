# One warning set for all our own targets; third-party headers come in as system headers.
add_library(cliprunner_warnings INTERFACE)
target_compile_options(cliprunner_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-missing-field-initializers)
# GCC only: the fuzz build uses clang, which does not know it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(cliprunner_warnings INTERFACE -Wshadow=local)
endif()
# FFmpeg's AV_TIME_BASE_Q is a C compound literal; GCC lets it pass as a system header's macro,
# clang (the fuzz build) names it at every use.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(cliprunner_warnings INTERFACE -Wno-c99-extensions)
endif()
# A warning fails the builds developers and CI make, so that one never lands; the Makefile's
# `make build`, the one a user makes to run the program, turns this off.
option(CLIPRUNNER_WERROR "Treat warnings as errors" ON)
if(CLIPRUNNER_WERROR)
  target_compile_options(cliprunner_warnings INTERFACE -Werror)
endif()
