# Lookups of CEP against loopback peers of the public providers: cached,
# first lookup, every provider down.
#   bench_consultas [--vezes N]
if(TARGET cad_servicos AND TARGET cad_demo AND TARGET cadastros-pares)
  add_executable(bench_consultas bench_consultas.cpp)
  target_link_libraries(bench_consultas PRIVATE cad_bench_comum cad_servicos cad_demo)
  target_compile_definitions(bench_consultas PRIVATE CADASTROS_PARES="$<TARGET_FILE:cadastros-pares>")
  add_dependencies(bench_consultas cadastros-pares)
endif()
