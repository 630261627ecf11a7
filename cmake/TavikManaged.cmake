# Managed assemblies are compiled by Mono's mcs at build time; internal-call bindings are generated
# from registry files by Tools/Bindings/generate_bindings.py.
#
#   tavik_managed_assembly(TARGET <target> OUTPUT <file.dll> SOURCES <file.cs>...
#                          [REFERENCES <file.dll>...] [DEPENDS <target>...])
# compiles the sources into a library assembly with its symbol file (<file.dll>.mdb).
#
#   tavik_generate_bindings(REGISTRY <file.txt> OUTPUT_DIR <folder> INCLUDE_AS <path/without/extension>
#                           [QUEUE_UNITS] CPP <var> CSHARP <var>)
# generates <folder>/<name>.h/.cpp and .cs from a registry; INCLUDE_AS is the header's include path
# (relative to an include directory) without ".h".

find_program(TAVIK_MCS mcs REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVIK_BINDINGS_GENERATOR ${CMAKE_SOURCE_DIR}/Tools/Bindings/generate_bindings.py)

function(tavik_managed_assembly)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT" "SOURCES;REFERENCES;DEPENDS" ${ARGN})
  set(references "")
  foreach(reference ${ARG_REFERENCES})
    list(APPEND references -r:${reference})
  endforeach()
  set(warnings "")
  if(TAVIK_WARNINGS_AS_ERRORS)
    set(warnings -warnaserror+)
  endif()
  # The symbol file names the sources relative to the source tree (each top folder mapped to its
  # name), so that stack traces read like native reports and do not carry the build machine's paths.
  set(path_map "")
  foreach(source ${ARG_SOURCES})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(NOT relative MATCHES "^\\.\\./" AND relative MATCHES "^([^/]+)/")
      list(APPEND path_map "${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}=${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES path_map)
  list(JOIN path_map "," path_map)
  set(path_map_option "")
  if(path_map)
    set(path_map_option -pathmap:${path_map})
  endif()
  # Named relative to the build folder so that the build's output is the same from any folder.
  file(RELATIVE_PATH shown_output ${CMAKE_BINARY_DIR} ${ARG_OUTPUT})
  add_custom_command(OUTPUT ${ARG_OUTPUT} ${ARG_OUTPUT}.mdb
    COMMAND ${TAVIK_MCS} -nologo -debug -target:library ${warnings} ${path_map_option} -out:${ARG_OUTPUT} ${references}
            ${ARG_SOURCES}
    DEPENDS ${ARG_SOURCES} ${ARG_REFERENCES} ${ARG_DEPENDS}
    COMMENT "Compiling managed assembly ${shown_output}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${ARG_OUTPUT})
  if(ARG_DEPENDS)
    add_dependencies(${ARG_TARGET} ${ARG_DEPENDS})
  endif()
endfunction()

function(tavik_generate_bindings)
  cmake_parse_arguments(ARG "QUEUE_UNITS" "REGISTRY;OUTPUT_DIR;INCLUDE_AS;CPP;CSHARP" "" ${ARGN})
  get_filename_component(registry ${ARG_REGISTRY} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${ARG_INCLUDE_AS} NAME)
  set(header ${ARG_OUTPUT_DIR}/${name}.h)
  set(source ${ARG_OUTPUT_DIR}/${name}.cpp)
  set(csharp ${ARG_OUTPUT_DIR}/${name}.cs)
  file(RELATIVE_PATH source_name ${CMAKE_SOURCE_DIR} ${registry})
  set(queue "")
  if(ARG_QUEUE_UNITS)
    set(queue --queue-units)
  endif()
  add_custom_command(OUTPUT ${header} ${source} ${csharp}
    COMMAND Python3::Interpreter ${TAVIK_BINDINGS_GENERATOR} ${registry} --header ${header}
            --header-include ${ARG_INCLUDE_AS}.h --source ${source} --csharp ${csharp}
            --source-name ${source_name} ${queue}
    DEPENDS ${registry} ${TAVIK_BINDINGS_GENERATOR}
    COMMENT "Generating internal-call bindings from ${source_name}"
    VERBATIM)
  set(${ARG_CPP} ${source} PARENT_SCOPE)
  set(${ARG_CSHARP} ${csharp} PARENT_SCOPE)
endfunction()
