# cad_esquema: the schema declarations, display rules and seed rows (Qt Core and
# the number helpers of cad_comum).
add_library(cad_esquema STATIC
  esquema.cpp
  tabelas_registro.cpp
  tabelas_movimento.cpp
  tabelas_config.cpp
  regras_exibicao.cpp
  sementes.cpp
)
target_link_libraries(cad_esquema PUBLIC Qt6::Core cad_comum)
