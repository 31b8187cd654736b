# Product editor save (on demand): bench_salva_produto --motor sqlite|postgres [--produtos N]
if(TARGET cad_produtos)
  add_executable(bench_salva_produto bench_salva_produto.cpp)
  target_link_libraries(bench_salva_produto PRIVATE cad_bench_comum cad_produtos)
endif()
