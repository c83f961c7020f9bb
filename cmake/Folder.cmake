# Sources include each other as written from the repository root ("app/X.h",
# "platform/media/X.h"), yet no target sees the whole tree: a target sees its own folder and the
# folders of the libraries it links. Each library's include root is a folder of the build tree
# holding only a link to the library's own source folder (include/<target>/app -> app/), so an
# include of a folder whose library is not linked fails to compile.

# cliprunner_include_root(TARGET [WITHOUT stem...])
# Gives TARGET the include root of the folder of the calling CMakeLists.txt: public for a
# library, private for an executable. WITHOUT leaves those classes' files out of it (the root
# then links the folder's headers and sub-folders one by one), for a library that holds the
# lower part of a folder whose other classes build on it.
function(cliprunner_include_root target)
  cmake_parse_arguments(ARG "" "" "WITHOUT" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  if(ARG_WITHOUT)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} LIST_DIRECTORIES true CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry ${entries})
      get_filename_component(stem ${entry} NAME_WE)
      if(stem IN_LIST ARG_WITHOUT)
        continue()
      endif()
      if(entry MATCHES "\\.h$" OR IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
      endif()
    endforeach()
  else()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# cliprunner_folder_library(NAME [SHARED] [DIR dir] [EXCLUDE file...] [CLASSES stem...]
#                           [WITHOUT stem...] [PUBLIC lib...] [PRIVATE lib...])
# Builds the library of one source folder from the .cpp files it holds, so that adding a
# class means adding its file pair and nothing else. A folder split in two has a lower library
# WITHOUT the classes of the upper one, which names its CLASSES; EXCLUDE leaves out files that
# another target builds. A library links PUBLIC what its headers include and PRIVATE the rest.
function(cliprunner_folder_library name)
  cmake_parse_arguments(ARG "SHARED" "DIR" "EXCLUDE;CLASSES;WITHOUT;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cliprunner_folder_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(ARG_CLASSES)
    set(sources)
    foreach(stem ${ARG_CLASSES})
      if(EXISTS ${ARG_DIR}/${stem}.cpp)
        list(APPEND sources ${ARG_DIR}/${stem}.cpp)
      endif()
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  foreach(stem ${ARG_CLASSES} ${ARG_WITHOUT})
    if(NOT EXISTS ${ARG_DIR}/${stem}.h AND NOT EXISTS ${ARG_DIR}/${stem}.cpp)
      message(FATAL_ERROR "cliprunner_folder_library(${name}): no class ${stem} in ${ARG_DIR}")
    endif()
  endforeach()
  foreach(stem ${ARG_WITHOUT})
    list(FILTER sources EXCLUDE REGEX "/${stem}\\.cpp$")
  endforeach()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  cliprunner_include_root(${name} WITHOUT ${ARG_WITHOUT})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} cliprunner_warnings)
  # At the end of the folder, which may add sources to the library after this (cmake/Pch.cmake).
  if("Qt6::Widgets" IN_LIST ARG_PUBLIC OR "Qt6::Widgets" IN_LIST ARG_PRIVATE)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL cliprunner_widgets_pch [[${name}]])")
  endif()
endfunction()
