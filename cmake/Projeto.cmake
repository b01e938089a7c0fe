# Shared compile settings for every target of the project.
add_library(projeto_opcoes INTERFACE)
target_compile_options(projeto_opcoes INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wall$<SEMICOLON>-Wextra>)
if(CLINICA_WERROR)
  target_compile_options(projeto_opcoes INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()
if(CLINICA_SANITIZE)
  target_compile_options(projeto_opcoes INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(projeto_opcoes INTERFACE -fsanitize=address,undefined)
endif()

if(CLINICA_FUZZ)
  # Every module is instrumented for the fuzzer's coverage; the fuzz targets add the fuzzer's
  # own main when they link.
  target_compile_options(projeto_opcoes INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(projeto_opcoes INTERFACE -fsanitize=address,undefined)
endif()

# clinica_modulo(<name> SOURCES ... [LIBS ...]): one static library per module.
function(clinica_modulo nome)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${nome} STATIC ${M_SOURCES})
  target_link_libraries(${nome} PUBLIC projeto_opcoes ${M_LIBS})
  target_include_directories(${nome} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
