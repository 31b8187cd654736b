# cadastros-pdf: writes any registered report as a PDF file, without a display.
# A subsystem that registers reports links its library here and adds its
# registering call to relatorio/registrados.cpp.
add_executable(cadastros-pdf
  ${CMAKE_CURRENT_LIST_DIR}/relatorio/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relatorio/registrados.cpp
)
target_link_libraries(cadastros-pdf PRIVATE cad_relatorios Qt6::Gui)
if(TARGET cad_dados)
  target_compile_definitions(cadastros-pdf PRIVATE CADASTROS_COM_DADOS)
  target_link_libraries(cadastros-pdf PRIVATE cad_dados)
endif()
if(TARGET cad_produtos)
  # The product lists (registra_relatorios_produtos).
  target_compile_definitions(cadastros-pdf PRIVATE CADASTROS_COM_PRODUTOS)
  target_link_libraries(cadastros-pdf PRIVATE cad_produtos)
endif()
