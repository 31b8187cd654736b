# cad_relatorios_ui: the preview window, direct printing and the choice
# between them (mostra_relatorio).
add_library(cad_relatorios_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/upreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cartoes_prevenda_ui.cpp
)
target_link_libraries(cad_relatorios_ui PUBLIC cad_relatorios cad_comum Qt6::Widgets Qt6::PrintSupport)
