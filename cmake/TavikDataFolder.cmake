# Data folders are built at build time by tavik_pack from committed JSON descriptions; the generated
# data files are never committed.
#
#   tavik_data_folder(NAME <target> DESCRIPTION <file.json> OUTPUT <folder> [DEPENDS <text files>...])
#
# adds the target <target> (built by default) that runs "tavik_pack build <file.json> -o <folder>"
# whenever the description, the text files it takes values from (DEPENDS) or the tool changed, after
# copying the managed assemblies into the folder (the tool loads them for script components). A relative DESCRIPTION is taken from the current
# source folder, a relative OUTPUT from the current binary folder. List a description's "scripts" and
# image files under DEPENDS so that the folder is rebuilt when they change.

function(tavik_data_folder)
  cmake_parse_arguments(ARG "" "NAME;DESCRIPTION;OUTPUT" "DEPENDS" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_DESCRIPTION OR NOT ARG_OUTPUT OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tavik_data_folder(NAME target DESCRIPTION file OUTPUT folder)")
  endif()
  get_filename_component(description ${ARG_DESCRIPTION} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  # The files a description makes are known only to the tool, so a stamp stands for them.
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.data_folder_stamp)
  get_property(assemblies GLOBAL PROPERTY TAVIK_MANAGED_ASSEMBLY_FILES)
  # A description that names built-in resources gets the engine's built-in resource file from these.
  file(GLOB builtin_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Content/BuiltinResources/*.json
       ${CMAKE_SOURCE_DIR}/Content/BuiltinResources/*.brisol ${CMAKE_SOURCE_DIR}/Content/BuiltinResources/*.png)
  # Named relative to the build folder so that the build's output is the same from any folder.
  file(RELATIVE_PATH shown_output ${CMAKE_BINARY_DIR} ${output})
  # The sanitized tool reports leaks at exit; the script runtime's own tables are not its leaks.
  set(leak_options "")
  if(TAVIK_SANITIZE)
    set(leak_options LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0)
  endif()
  # The tool runs in the build folder and is given the output relative to it, so that what it prints is
  # the same from any build folder.
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shown_output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${assemblies} ${shown_output}
    COMMAND ${CMAKE_COMMAND} -E env MONO_THREADS_SUSPEND=preemptive ${leak_options}
            $<TARGET_FILE:tavik_pack> build ${description} -o ${shown_output}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${description} ${ARG_DEPENDS} ${builtin_resources} ${TAVIK_DEFAULT_FONT_FILES} tavik_default_font
            ${TAVIK_BUILTIN_SKIN_FILES} tavik_builtin_skin
            tavik_pack ${assemblies} tavik_managed_assemblies
    COMMENT "Building data folder ${shown_output}"
    VERBATIM)
  add_custom_target(${ARG_NAME} ALL DEPENDS ${stamp})
endfunction()
