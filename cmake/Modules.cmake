# Libraries that are loaded by file name from the program folder: no "lib"
# prefix, a ".so" suffix, hidden symbols, and an export list as the linker's
# version script.
function(quorvane_module target)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    NO_SONAME OFF
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${QUORVANE_BIN_DIR}")
  if(ARG_EXPORTS)
    target_link_options(${target} PRIVATE "-Wl,--version-script=${ARG_EXPORTS}" "-Wl,--no-undefined")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${ARG_EXPORTS}")
  endif()
  quorvane_warnings(${target})
endfunction()
