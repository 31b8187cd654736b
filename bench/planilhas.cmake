# Product import from a large sheet (on demand):
#   bench_importa_produtos [--motor sqlite|postgres] [--produtos 100000] [--pasta DIR]
if(TARGET cad_planilhas AND TARGET cad_produtos AND TARGET cad_demo)
  add_executable(bench_importa_produtos bench_importa_produtos.cpp)
  target_link_libraries(bench_importa_produtos PRIVATE cad_bench_comum cad_planilhas cad_demo PkgConfig::SQLITE3)
endif()

# Peak memory and time of the import on hostile spreadsheets (on demand):
#   bench_planilhas_hostis [--pasta DIR] [--xfd] [--xfd-grande] [--textos] [--textos-demais] [--linhas] [--csv]
if(TARGET cad_planilhas AND TARGET cad_produtos)
  add_executable(bench_planilhas_hostis bench_planilhas_hostis.cpp)
  target_link_libraries(bench_planilhas_hostis PRIVATE cad_bench_comum cad_planilhas PkgConfig::LIBZIP)
endif()

# Export of the product list to CSV and .xlsx (on demand):
#   bench_exporta_produtos [--motor sqlite|postgres] [--produtos 100000] [--pasta DIR]
if(TARGET cad_produtos AND TARGET cad_demo)
  add_executable(bench_exporta_produtos bench_exporta_produtos.cpp)
  target_link_libraries(bench_exporta_produtos PRIVATE cad_bench_comum cad_servicos cad_produtos cad_demo)
endif()
