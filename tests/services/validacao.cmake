cad_teste(tst_validacao tst_validacao.cpp LIBS cad_validacao)
