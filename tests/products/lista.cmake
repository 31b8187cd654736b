# The product list, its picker and marks: logic on both engines, windows offscreen.
cad_teste(tst_lista_produtos tst_lista_produtos.cpp fixture_produtos.h
          LIBS cad_produtos cad_teste_banco)
cad_teste(tst_janelas_lista_produtos tst_janelas_lista_produtos.cpp fixture_produtos.h
          LIBS cad_produtos_ui cad_teste_banco cad_teste_interacao)
