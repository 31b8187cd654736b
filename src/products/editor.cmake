# The product editor, its save, the groups and the product lookups.
target_sources(cad_produtos PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/codigo_barras_interno.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regras_produto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/salva_produto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servicos_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/localiza_produto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grupos.cpp
)
target_sources(cad_produtos_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ucadprod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ucadprod_acoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/usimilar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ucadgrupo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ubuscagrupo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_menu.cpp
)
# The notes documents' names and the notes editor are shared with the
# client subsystem's notes logic.
target_link_libraries(cad_produtos PUBLIC cad_clientes)
