# The product list's extra windows: composition, single price update, mass
# promotion, product filter, movement history, lists and stock reports.
target_sources(cad_produtos PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/acoes_produtos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historico_produto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listas_produtos.cpp
)
target_sources(cad_produtos_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ucomposicao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uprecos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/upromocaomassa.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ufiltraprod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uhistprod.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ulista.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extras_menu.cpp
)
