# cad_dados: connections, dialects, DDL, cursors, grid model, counters, dm.
add_library(cad_dados STATIC
  banco.cpp
  palavras.cpp
  dialeto_sqlite.cpp
  dialeto_postgres.cpp
  ddl.cpp
  condicao.cpp
  cursor.cpp
  cursor_filtros.cpp
  cursor_palavras.cpp
  cursor_posicao.cpp
  cursor_edicao.cpp
  cursor_valores.cpp
  udm.cpp
  modelo_grade.cpp
  contadores.cpp
  acha.cpp
  cursor_selecao.cpp
  cursor_leitor.cpp
  avisos.cpp
  municipios.cpp
  auditoria.cpp
  auditoria_sql.cpp
  arquivo_banco.cpp
  texto_busca.cpp
)
target_link_libraries(cad_dados PUBLIC cad_esquema cad_comum Qt6::Core Qt6::Sql PRIVATE PkgConfig::SQLITE3)
