# Pictures: a 24-megapixel picture opened in the viewer.
if(TARGET cad_imagens_ui)
  add_executable(bench_imagens ${CMAKE_CURRENT_LIST_DIR}/bench_imagens.cpp)
  target_link_libraries(bench_imagens PRIVATE cad_imagens_ui)
endif()
