# cad_relatorios: the report engine (page description, bands, company
# heading, line reports, bar codes, renderer, PDF writer, `dmr`) and the
# reports it carries. Qt Gui and PrintSupport, no widgets.
add_library(cad_relatorios STATIC
  pagina.cpp
  bandas.cpp
  paginador.cpp
  cabecalho.cpp
  codigo_barras.cpp
  renderizador.cpp
  relatorio_linhas.cpp
  udmr.cpp
  cartoes_prevenda.cpp
  registro.cpp
)
target_include_directories(cad_relatorios PRIVATE ${ZINT_INCLUDE})
target_link_libraries(cad_relatorios PUBLIC cad_comum Qt6::Gui Qt6::PrintSupport PRIVATE ${ZINT_LIB})

# The glue that reads the company row, the preview setting and the cards'
# data through `dm`: only when the data layer library exists, so the engine
# builds and is tested on its own.
if(TARGET cad_dados)
  target_sources(cad_relatorios PRIVATE dados_empresa.cpp cartoes_prevenda_dm.cpp)
  target_link_libraries(cad_relatorios PUBLIC cad_dados)
endif()

# cad_relatorios_ui: the preview window and direct printing.
include(${CMAKE_CURRENT_LIST_DIR}/relatorios_ui.cmake OPTIONAL)
