# Tests of the remote services, against the peers of tools/pares on loopback.
set(PARES_DEF CADASTROS_PARES="$<TARGET_FILE:cadastros-pares>")

cad_teste(tst_servidor_arquivos ${CMAKE_CURRENT_LIST_DIR}/tst_servidor_arquivos.cpp LIBS cad_protocolo Qt6::Network)
target_compile_definitions(tst_servidor_arquivos PRIVATE ${PARES_DEF})
add_dependencies(tst_servidor_arquivos cadastros-pares)

cad_teste(tst_consulta_web ${CMAKE_CURRENT_LIST_DIR}/tst_consulta_web.cpp LIBS cad_protocolo Qt6::Network)
target_compile_definitions(tst_consulta_web PRIVATE ${PARES_DEF})
add_dependencies(tst_consulta_web cadastros-pares)

cad_teste(tst_exporta_csv ${CMAKE_CURRENT_LIST_DIR}/tst_exporta_csv.cpp LIBS cad_servicos_ui)

cad_teste(tst_registros ${CMAKE_CURRENT_LIST_DIR}/tst_registros.cpp LIBS cad_servicos_ui cad_teste_interacao)
target_compile_definitions(tst_registros PRIVATE ${PARES_DEF})
add_dependencies(tst_registros cadastros-pares)

cad_teste(tst_udmacbr ${CMAKE_CURRENT_LIST_DIR}/tst_udmacbr.cpp LIBS cad_servicos cad_teste_banco)
target_compile_definitions(tst_udmacbr PRIVATE ${PARES_DEF})
add_dependencies(tst_udmacbr cadastros-pares)

cad_teste(tst_http_hostil ${CMAKE_CURRENT_LIST_DIR}/tst_http_hostil.cpp LIBS cad_protocolo Qt6::Network)
target_compile_definitions(tst_http_hostil PRIVATE ${PARES_DEF})
add_dependencies(tst_http_hostil cadastros-pares)

cad_teste(tst_cadeia_consultas ${CMAKE_CURRENT_LIST_DIR}/tst_cadeia_consultas.cpp LIBS cad_servicos Qt6::Network)
target_compile_definitions(tst_cadeia_consultas PRIVATE ${PARES_DEF})
add_dependencies(tst_cadeia_consultas cadastros-pares)

cad_teste(tst_planilhas ${CMAKE_CURRENT_LIST_DIR}/tst_planilhas.cpp ${CMAKE_CURRENT_LIST_DIR}/fixturas_xlsx.cpp
  LIBS cad_servicos_ui cad_teste_banco cad_teste_interacao PkgConfig::LIBZIP)
