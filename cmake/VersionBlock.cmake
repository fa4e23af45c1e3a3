# Every binary we ship carries a version block: the twelve standard string fields of a
# version resource plus the translation pair, in an ELF section named ".fl_version".
# platform/version_info reads it back from any file.
set(FL_VERSION_COMPANY "Foliant")
set(FL_VERSION_PRODUCT "Foliant")
set(FL_VERSION_COPYRIGHT "Copyright (C) 2026 Foliant")

function(fl_add_version_block target description)
  get_target_property(_type ${target} TYPE)
  set(_out ${CMAKE_BINARY_DIR}/version/${target}_version.c)
  set(_name "$<TARGET_FILE_NAME:${target}>")
  set(FL_VB_DESCRIPTION "${description}")
  set(FL_VB_INTERNAL "${target}")
  set(FL_VB_VERSION "${PROJECT_VERSION}.0")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version_block.c.in ${_out}.in @ONLY)
  file(GENERATE OUTPUT ${_out} INPUT ${_out}.in)
  target_sources(${target} PRIVATE ${_out})
endfunction()
