# Product-list benchmark (on demand): bench_busca_produtos --motor sqlite|postgres [--produtos N]
if(TARGET cad_demo)
  add_executable(bench_busca_produtos bench_busca_produtos.cpp)
  target_link_libraries(bench_busca_produtos PRIVATE cad_dados cad_demo)
endif()
