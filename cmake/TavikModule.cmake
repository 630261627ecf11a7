# Engine modules: one OBJECT library per source folder. Sources are the folder's own .cpp/.c files
# (main.cpp excepted); every executable links the objects of all modules so that no static
# registration is dropped by the linker.

function(tavik_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC tavik_common ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TAVIK_ENGINE_MODULES ${name})
endfunction()

function(tavik_link_engine target)
  get_property(modules GLOBAL PROPERTY TAVIK_ENGINE_MODULES)
  target_link_libraries(${target} PRIVATE ${modules})
endfunction()
