# Product history, stock totals and mass promotion on a large register.
#   bench_historico [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
if(TARGET cad_produtos AND TARGET cad_bench_comum)
  add_executable(bench_historico bench_historico.cpp)
  target_link_libraries(bench_historico PRIVATE cad_bench_comum cad_produtos)
endif()
