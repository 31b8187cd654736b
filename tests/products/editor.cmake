# The product editor, its save, the groups and the product lookups.
cad_teste(tst_salva_produto tst_salva_produto.cpp fixture_editor.h
          LIBS cad_produtos cad_teste_banco cad_teste_interacao)
cad_teste(tst_localiza_grupos tst_localiza_grupos.cpp fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
cad_teste(tst_editor_produto tst_editor_produto.cpp fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
cad_teste(tst_hostil_editor tst_hostil_editor.cpp fixture_editor.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
# The engines' plans of the product search and code lookups (EXPLAIN: each
# statement keeps its index).
cad_teste(tst_planos_produtos tst_planos_produtos.cpp fixture_editor.h
          LIBS cad_produtos cad_teste_banco cad_teste_interacao)
