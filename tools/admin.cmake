# cad_demo: the admin operations (databases, seeds, working folders, imports)
# and the demo-data generators; cadastros-admin is their command line.
add_library(cad_demo STATIC
  admin/operacoes.cpp
  admin/segredos.cpp
  admin/vocabulario.cpp
  admin/demo.cpp
  admin/demo_movimento.cpp
  admin/migra.cpp
  admin/copias.cpp
  admin/esquema_doc.cpp
)
# libpq: the bulk COPY of "migra"; sqlite3: the online backup.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(cad_demo PUBLIC cad_dados cad_validacao cad_comum Qt6::Core Qt6::Sql
  PRIVATE PkgConfig::SQLITE3 PkgConfig::LIBPQ)
target_include_directories(cad_demo PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/admin)
# Brazil's municipalities (IBGE list; source and date beside the file).
qt_add_resources(cad_demo "municipios" PREFIX "/dados"
  BASE ${CMAKE_SOURCE_DIR}/src/data/municipios
  FILES ${CMAKE_SOURCE_DIR}/src/data/municipios/municipios_ibge.csv)

add_executable(cadastros-admin admin/main.cpp)
target_link_libraries(cadastros-admin PRIVATE cad_demo cad_servicos)
# The README runs it as build/tools/admin/cadastros-admin.
set_target_properties(cadastros-admin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/admin)
# The spreadsheet import of clients ("importa-planilha"), when built.
if(TARGET cad_planilhas)
  target_link_libraries(cadastros-admin PRIVATE cad_planilhas)
  target_compile_definitions(cadastros-admin PRIVATE CAD_TEM_PLANILHAS)
endif()
# The label and scale commands, when the labels subsystem is built.
if(TARGET cad_etiquetas)
  target_sources(cadastros-admin PRIVATE admin/etiquetas_admin.cpp)
  target_link_libraries(cadastros-admin PRIVATE cad_etiquetas)
  target_compile_definitions(cadastros-admin PRIVATE CAD_ADMIN_ETIQUETAS)
endif()
# The import of supplier invoices ("importa-nfe"), when built.
if(TARGET cad_nfe)
  target_link_libraries(cadastros-admin PRIVATE cad_nfe)
  target_compile_definitions(cadastros-admin PRIVATE CAD_TEM_NFE)
endif()
