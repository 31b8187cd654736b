# The product list, its picker, marks, deletion, the application-text
# migration and the scale price table; the menu registration.
target_sources(cad_produtos PRIVATE
  busca_produtos.cpp
  marcas_produtos.cpp
  apaga_produto.cpp
  migra_aplicacoes.cpp
  relatorio_tabela_balanca.cpp
)
target_sources(cad_produtos_ui PRIVATE
  uprod.cpp
  ubuscaprod.cpp
  produtos_menu.cpp
)
