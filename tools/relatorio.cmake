# cadastros-pdf: writes any registered report as a PDF file, without a display.
# Every subsystem whose logic library is built registers its reports here:
# its library is linked and CAD_TEM_<SUBSISTEMA> compiled in, and
# relatorio/registrados.cpp calls its registra_relatorios_<subsistema>()
# inside that #ifdef (one line per subsystem).
add_executable(cadastros-pdf
  ${CMAKE_CURRENT_LIST_DIR}/relatorio/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relatorio/registrados.cpp
)
target_link_libraries(cadastros-pdf PRIVATE cad_relatorios Qt6::Gui)
if(TARGET cad_dados)
  target_compile_definitions(cadastros-pdf PRIVATE CADASTROS_COM_DADOS)
  target_link_libraries(cadastros-pdf PRIVATE cad_dados)
endif()
foreach(subsistema clientes produtos pessoal fiscal etiquetas imagens)
  if(TARGET cad_${subsistema})
    string(TOUPPER ${subsistema} SUBSISTEMA)
    target_link_libraries(cadastros-pdf PRIVATE cad_${subsistema})
    target_compile_definitions(cadastros-pdf PRIVATE CAD_TEM_${SUBSISTEMA})
  endif()
endforeach()
# The README runs it as build/tools/relatorio/cadastros-pdf.
set_target_properties(cadastros-pdf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/relatorio)
