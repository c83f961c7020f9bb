# Qt Widgets' headers are most of what a window's file compiles: precompiled, they save such a
# file about a third of its time. Loading the 190 MB header still costs 3 to 4 s of CPU (half of
# it the kernel's): a file without Widgets would lose by it, and a precompiled standard library
# saves the engine's files no more than it costs them (measured at -O2 -g with GCC 12). So only
# files that include Widgets take it, and libraries without Widgets take no precompiled headers.
# Every file still includes what it uses; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON checks that.
set(CLIPRUNNER_WIDGETS_PCH <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QImage> <QLabel>
    <QLineEdit> <QPainter> <QPushButton> <QSpinBox> <QString> <QTimer> <QTreeWidget> <QWidget>)
# Below five such files (or batches of them), building the header (18 s of CPU) costs more than it
# saves.
set(CLIPRUNNER_WIDGETS_PCH_MIN_FILES 5)

# Whether FILE, or a header of ours it includes, includes a Qt Widgets header; the result goes to
# OUT. A file that gains or loses Widgets later is compiled right either way, only at another cost.
function(cliprunner_includes_widgets file widgets_dir out)
  file(STRINGS ${file} lines REGEX "^#include [<\"]")
  foreach(line ${lines})
    if(line MATCHES "^#include <(Q[A-Za-z]+)>" AND EXISTS ${widgets_dir}/${CMAKE_MATCH_1})
      set(${out} TRUE PARENT_SCOPE)
      return()
    elseif(line MATCHES "^#include \"([^\"]+\\.h)\"" AND NOT depth
           AND EXISTS ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1})
      set(depth 1)
      cliprunner_includes_widgets(${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1} ${widgets_dir} found)
      set(depth)
      if(found)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# cliprunner_widgets_pch(TARGET): the Widgets headers precompiled for TARGET's files that use
# Widgets, when enough do. Called at the end of the target's folder, once it has all its sources.
function(cliprunner_widgets_pch target)
  get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER dirs INCLUDE REGEX "/QtWidgets$")
  get_target_property(sources ${target} SOURCES)
  set(users)
  set(others)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    elseif(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    cliprunner_includes_widgets(${source} ${dirs} found)
    if(found)
      list(APPEND users ${source})
    else()
      list(APPEND others ${source})
    endif()
  endforeach()
  list(LENGTH users count)
  # Compiled in batches, the header is loaded once a batch: what it saves goes by batches.
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  if(unity AND batch GREATER 0)
    math(EXPR count "(${count} + ${batch} - 1) / ${batch}")
  elseif(unity)
    set(count 1)
  endif()
  if(count LESS CLIPRUNNER_WIDGETS_PCH_MIN_FILES)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${CLIPRUNNER_WIDGETS_PCH})
  # Besides the time, a file without Qt is kept from Qt's macros (emit, signals, slots, foreach).
  set_source_files_properties(${others} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
