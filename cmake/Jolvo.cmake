# Shared build helpers.

# The source tree's root, also for a build of its own (tools/fuzz) that includes this file.
get_filename_component(JOLVO_RACINE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Our own warnings; Qt's headers are system headers and stay quiet.
function(jolvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Adds every immediate sub-folder of DIR that has a CMakeLists.txt.
function(jolvo_add_subdirs dir)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT _children)
  foreach(_c IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_c}/CMakeLists.txt)
      add_subdirectory(${dir}/${_c})
    endif()
  endforeach()
endfunction()

# Like jolvo_add_subdirs, but looks deeper below folders that have no CMakeLists.txt.
function(jolvo_add_subdirs_recursive dir)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT _children)
  foreach(_c IN LISTS _children)
    set(_p ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_c})
    if(IS_DIRECTORY ${_p})
      if(EXISTS ${_p}/CMakeLists.txt)
        add_subdirectory(${dir}/${_c})
      else()
        jolvo_add_subdirs_recursive(${dir}/${_c})
      endif()
    endif()
  endforeach()
endfunction()

# Resource files of TARGET: .qrc files named from resources/. A static library only hands them
# on, to be compiled into each program and shared library that links it, since a linker drops
# a static library's resource that no code names.
#   jolvo_resources(target owner/file.qrc...)
function(jolvo_resources target)
  set(_qrc)
  foreach(_r IN LISTS ARGN)
    list(APPEND _qrc ${JOLVO_RACINE}/resources/${_r})
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    set(_type "$<TARGET_PROPERTY:TYPE>")
    set(_final "$<OR:$<STREQUAL:${_type},EXECUTABLE>,$<STREQUAL:${_type},SHARED_LIBRARY>>")
    target_sources(${target} INTERFACE "$<${_final}:${_qrc}>")
  else()
    target_sources(${target} PRIVATE ${_qrc})
  endif()
endfunction()

# Collects the sources (.cpp .h .ui) of the given folders (relative ones from the tree's root)
# into OUT, and the folders themselves into OUT_DIRS (for include paths).
function(jolvo_collect_sources out out_dirs)
  set(_srcs)
  set(_dirs)
  foreach(_d IN LISTS ARGN)
    get_filename_component(_abs ${_d} ABSOLUTE BASE_DIR ${JOLVO_RACINE})
    file(GLOB _f CONFIGURE_DEPENDS ${_abs}/*.cpp ${_abs}/*.h ${_abs}/*.ui)
    list(APPEND _srcs ${_f})
    list(APPEND _dirs ${_abs})
  endforeach()
  set(${out} ${_srcs} PARENT_SCOPE)
  set(${out_dirs} ${_dirs} PARENT_SCOPE)
endfunction()

# A static, position-independent library made of whole class folders, by default the calling one.
#   jolvo_class_library(name [FOLDERS dir...] [RESOURCES owner/file.qrc...] [LIBS lib...])
function(jolvo_class_library name)
  cmake_parse_arguments(A "" "" "FOLDERS;RESOURCES;LIBS" ${ARGN})
  if(NOT A_FOLDERS)
    set(A_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  jolvo_collect_sources(_srcs _dirs ${A_FOLDERS})
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${_dirs})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${_dirs}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  jolvo_resources(${name} ${A_RESOURCES})
  jolvo_warnings(${name})
endfunction()

# One module, from its folder: the shared library NAME, which exports only its window
# MainWindow_NAME (in the folder WINDOW, by default the module's own), and the stand-alone
# PROGRAM (main.cpp). BASE holds the window's base class, which users of the window need too;
# LIBS stay inside. A NAME.rc beside it gives the library its version details on Windows.
#   jolvo_module(NAME PROGRAM prog BASE lib [WINDOW dir] [RESOURCES owner/file.qrc...] [LIBS lib...])
function(jolvo_module name)
  cmake_parse_arguments(A "" "PROGRAM;BASE;WINDOW" "RESOURCES;LIBS" ${ARGN})
  get_filename_component(_fenetre "${CMAKE_CURRENT_SOURCE_DIR}/${A_WINDOW}" ABSOLUTE)
  add_library(${name} SHARED
    ${_fenetre}/MainWindow_${name}.cpp ${_fenetre}/MainWindow_${name}.h ${_fenetre}/MainWindow_${name}.ui)
  if(WIN32 AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.rc)
    target_sources(${name} PRIVATE ${name}.rc)
  endif()
  string(TOUPPER ${name} _nom)
  target_compile_definitions(${name} PRIVATE ${_nom}_LIBRARY)
  target_include_directories(${name} PUBLIC ${_fenetre})
  target_link_libraries(${name} PUBLIC ${A_BASE} PRIVATE ${A_LIBS})
  jolvo_resources(${name} ${A_RESOURCES})
  jolvo_warnings(${name})

  add_executable(${A_PROGRAM} main.cpp)
  target_link_libraries(${A_PROGRAM} PRIVATE ${name})
  jolvo_warnings(${A_PROGRAM})
endfunction()

# One QtTest executable registered with ctest.
#   jolvo_add_test(tst_Name [SOURCES f.cpp...] [LIBS lib...])
# Without SOURCES the test is tst_Name.cpp beside the calling CMakeLists.txt.
function(jolvo_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    set(A_SOURCES ${name}.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE jolvo_testsupport Qt5::Test ${A_LIBS})
  jolvo_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 300)
endfunction()
