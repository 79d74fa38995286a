include_guard(GLOBAL)

# One ticket module, from the folder that calls it: the shared library NOM (its window
# MainWindow_NOM with its form, the only thing it exports) and its stand-alone PROGRAMME.
function(jolvo_module_billets nom programme)
  add_library(${nom} SHARED
    MainWindow_${nom}.cpp MainWindow_${nom}.h MainWindow_${nom}.ui
    ${CMAKE_SOURCE_DIR}/resources/commun/commun.qrc
    ${CMAKE_SOURCE_DIR}/resources/billets/${nom}.qrc)
  if(WIN32)
    # File version, product version and description of the library.
    target_sources(${nom} PRIVATE ${nom}.rc)
  endif()
  string(TOUPPER ${nom} _nom)
  target_compile_definitions(${nom} PRIVATE ${_nom}_LIBRARY)
  target_include_directories(${nom} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${nom} PUBLIC jolvo_billets)
  jolvo_warnings(${nom})

  add_executable(${programme} main.cpp)
  target_link_libraries(${programme} PRIVATE ${nom})
  jolvo_warnings(${programme})
endfunction()
