# Client list search: keystroke to first screen over a large register.
#   bench_busca_clientes [clientes=500000] [arquivo.db]
if(TARGET cad_clientes AND TARGET cad_demo)
  add_executable(bench_busca_clientes bench_busca_clientes.cpp)
  target_link_libraries(bench_busca_clientes PRIVATE cad_clientes cad_demo)
endif()
