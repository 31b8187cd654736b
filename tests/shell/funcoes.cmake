cad_teste(tst_funcoes tst_funcoes.cpp LIBS cad_comum)
