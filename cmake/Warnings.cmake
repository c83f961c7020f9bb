# One warning set for all our own targets; third-party headers come in as system headers.
add_library(cliprunner_warnings INTERFACE)
target_compile_options(cliprunner_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-missing-field-initializers)
if(DEFINED ENV{CI} OR CLIPRUNNER_WERROR)
  target_compile_options(cliprunner_warnings INTERFACE -Werror)
endif()
