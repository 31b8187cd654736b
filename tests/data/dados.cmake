# Tests of the data layer (both engines; PostgreSQL cases skip without CADASTROS_PG).
cad_teste(tst_banco tst_banco.cpp LIBS cad_teste_banco)
cad_teste(tst_cursor tst_cursor.cpp LIBS cad_teste_banco)
