# cad_teste_banco: fresh SQLite / PostgreSQL databases and working folders for tests.
add_library(cad_teste_banco STATIC banco_teste.cpp)
target_link_libraries(cad_teste_banco PUBLIC cad_dados Qt6::Test)
target_include_directories(cad_teste_banco PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
