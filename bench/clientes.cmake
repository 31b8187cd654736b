# Client list search: keystroke to first screen over a large register.
#   bench_busca_clientes [--motor sqlite|postgres] [--clientes N] [--pasta DIR]
if(TARGET cad_clientes AND TARGET cad_demo)
  add_executable(bench_busca_clientes bench_busca_clientes.cpp)
  target_link_libraries(bench_busca_clientes PRIVATE cad_bench_comum cad_clientes cad_demo)
endif()
