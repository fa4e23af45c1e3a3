# flnt render, flnt send and flnt export: the order's files, the order itself, the PDF. Included by this
# folder's CMakeLists.txt; the flnt program links fl_flnt_render.
add_library(fl_flnt_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RenderCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SendCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportCommand.cpp
)
target_link_libraries(fl_flnt_render PUBLIC fl_flnt_commands fl_render fl_pdf fl_upload fl_app fl_model PRIVATE fl_warnings)
