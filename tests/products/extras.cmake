# The product list's extra windows: composition, single price update, mass
# promotion, product filter, movement history, lists and stock reports.
cad_teste(tst_acoes_produtos tst_acoes_produtos.cpp fixture_extras.h fixture_editor.h
          LIBS cad_produtos cad_teste_banco cad_teste_interacao)
cad_teste(tst_janelas_extras tst_janelas_extras.cpp fixture_extras.h fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
cad_teste(tst_historico_produto tst_historico_produto.cpp fixture_historico.h fixture_extras.h fixture_editor.h
          LIBS cad_produtos cad_teste_banco cad_teste_interacao)
cad_teste(tst_janela_historico tst_janela_historico.cpp fixture_historico.h fixture_extras.h fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
cad_teste(tst_listas_produtos tst_listas_produtos.cpp fixture_extras.h fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
target_compile_definitions(tst_listas_produtos PRIVATE CADASTROS_FONTES_TESTE="${CMAKE_CURRENT_LIST_DIR}")
