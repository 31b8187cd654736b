# Product import from a large sheet (on demand):
#   bench_importa_produtos [--motor sqlite|postgres] [--produtos 100000] [--pasta DIR]
if(TARGET cad_planilhas AND TARGET cad_produtos AND TARGET cad_demo)
  add_executable(bench_importa_produtos bench_importa_produtos.cpp)
  target_link_libraries(bench_importa_produtos PRIVATE cad_bench_comum cad_planilhas cad_demo PkgConfig::SQLITE3)
endif()
