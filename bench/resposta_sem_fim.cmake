# Endless answers to a POST (file server's client, lookup chain): time and
# peak memory against a hostile loopback peer.
#   bench_resposta_sem_fim [--vezes N]
if(TARGET cad_servicos AND TARGET cadastros-pares)
  add_executable(bench_resposta_sem_fim bench_resposta_sem_fim.cpp)
  target_link_libraries(bench_resposta_sem_fim PRIVATE cad_servicos)
  target_compile_definitions(bench_resposta_sem_fim PRIVATE CADASTROS_PARES="$<TARGET_FILE:cadastros-pares>")
  add_dependencies(bench_resposta_sem_fim cadastros-pares)
endif()
