# Schema declarations, display rules and seed rows.
cad_teste(teste_esquema teste_esquema.cpp LIBS cad_esquema)
cad_teste(teste_regras_exibicao teste_regras_exibicao.cpp LIBS cad_esquema)
cad_teste(teste_sementes teste_sementes.cpp LIBS cad_esquema)
