# Schema declarations, display rules and seed rows.
cad_teste(teste_esquema teste_esquema.cpp LIBS cad_esquema)
cad_teste(teste_regras_exibicao teste_regras_exibicao.cpp LIBS cad_esquema)
cad_teste(teste_sementes teste_sementes.cpp LIBS cad_esquema)
# cadastros-admin operations and the demo data; also runs the command itself.
if(TARGET cad_demo AND TARGET cad_teste_banco)
  cad_teste(teste_admin teste_admin.cpp LIBS cad_demo cad_teste_banco cad_validacao)
  add_dependencies(teste_admin cadastros-admin)
  target_compile_definitions(teste_admin PRIVATE CADASTROS_ADMIN="$<TARGET_FILE:cadastros-admin>")
endif()
