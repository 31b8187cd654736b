# Tests of the data layer (both engines; PostgreSQL cases skip without CADASTROS_PG).
cad_teste(tst_banco tst_banco.cpp LIBS cad_teste_banco)
cad_teste(tst_cursor tst_cursor.cpp LIBS cad_teste_banco)
add_executable(auxiliar_contadores auxiliar_contadores.cpp)
target_link_libraries(auxiliar_contadores PRIVATE cad_dados)
cad_teste(tst_contadores tst_contadores.cpp LIBS cad_teste_banco)
add_dependencies(tst_contadores auxiliar_contadores)
cad_teste(tst_udm tst_udm.cpp LIBS cad_teste_banco)
cad_teste(tst_auditoria tst_auditoria.cpp LIBS cad_teste_banco)
