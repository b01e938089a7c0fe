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

# Linking: lld, where it is installed, links the programs several times faster than the
# default linker (measured in docs/desempenho.md); the programs are the same.
option(CLINICA_LLD "Link with lld when it is installed (not for Windows)" ON)
if(CLINICA_LLD AND NOT WIN32)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" CLINICA_TEM_LLD)
  if(CLINICA_TEM_LLD)
    target_link_options(projeto_opcoes INTERFACE -fuse-ld=lld)
  endif()
endif()

# clinica_modulo(<name> SOURCES ... [LIBS ...]): one static library per module.
function(clinica_modulo nome)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${nome} STATIC ${M_SOURCES})
  target_link_libraries(${nome} PUBLIC projeto_opcoes ${M_LIBS})
  target_include_directories(${nome} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY CLINICA_ALVOS_PCH_MODULOS ${nome})
endfunction()

# --- Build speed: precompiled Qt headers and unity builds ----------------------------------
# Every source parses Qt's headers again, which is most of a compile. With GCC the common
# headers are precompiled once per build folder and reused: cmake/pch/qt.h by every library
# that uses Qt, cmake/pch/testes.h by every test program. A precompiled header is only used
# when the flags match (GCC checks: -fPIC for libraries, -fPIE for programs, the sanitizers,
# the macros it depends on), so each set has its own host target compiled with the same flags as
# its users; -Winvalid-pch (added by CMake) with -Werror turns a mismatch into an error instead of
# a silently slow build. The library set is made with only QT_CORE_LIB defined so that libraries
# using just Qt Core can reuse it too (no Qt header outside QtTest looks at the other QT_*_LIB
# macros). Clang (the fuzz build) is stricter about macros and builds without them.
# The precompiled headers are on by default (measured in docs/desempenho.md). A build folder
# keeps the value it was first configured with, so an existing folder made with them off stays
# off until it is reconfigured with -DCLINICA_PCH=ON. The unity build is on too: it compiles the
# sources of a target together, up to eight at a time, so each batch loads the precompiled headers
# and emits the shared inline code once (measured in docs/desempenho.md).
option(CLINICA_PCH "Precompile the common Qt headers (GCC only)" ON)
option(CLINICA_UNITY "Compile the sources of each multi-file target together (unity build)" ON)
if(CLINICA_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(CLINICA_PCH OFF)
endif()

if(CLINICA_PCH)
  # ccache needs this to cache compiles that use a precompiled header.
  target_compile_options(projeto_opcoes INTERFACE -fpch-preprocess)
endif()
if(CLINICA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A source compiled inside a batch is no longer the main file, and GCC then takes a test
    # fixture in its anonymous namespace for one declared in a header: a warning with no fault.
    target_compile_options(projeto_opcoes INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()

set_property(GLOBAL PROPERTY CLINICA_ALVOS_PCH_MODULOS "")
set_property(GLOBAL PROPERTY CLINICA_ALVOS_PCH_TESTES "")

# Whether a target links Qt, directly or through the project's own libraries.
function(_clinica_usa_qt alvo saida)
  set(${saida} FALSE PARENT_SCOPE)
  set(vistos "")
  set(fila ${alvo})
  while(fila)
    list(POP_FRONT fila atual)
    if(atual IN_LIST vistos OR NOT TARGET ${atual})
      continue()
    endif()
    list(APPEND vistos ${atual})
    if(atual MATCHES "^Qt6::")
      set(${saida} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(importado ${atual} IMPORTED)
    get_target_property(tipo ${atual} TYPE)
    set(ligados "")
    if(NOT importado AND NOT tipo STREQUAL "INTERFACE_LIBRARY")
      get_target_property(ligados ${atual} LINK_LIBRARIES)
    endif()
    get_target_property(ligados_interface ${atual} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS ligados ligados_interface)
      if(l AND NOT l MATCHES "NOTFOUND$" AND NOT l MATCHES "^\\$<")
        list(APPEND fila ${l})
      endif()
    endforeach()
  endwhile()
endfunction()

# The file through which AUTOMOC compiles a target's moc output is empty in most targets, and
# loading the precompiled headers costs such a file about a second of CPU; where it has content
# the headers saved nothing measurable. So it is compiled without them.
function(_clinica_moc_sem_pch alvo)
  get_target_property(pasta ${alvo} BINARY_DIR)
  set_source_files_properties(${pasta}/${alvo}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${alvo}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Run once at the end of the top-level CMakeLists (every link is known by then).
function(_clinica_aplicar_pch)
  get_property(modulos GLOBAL PROPERTY CLINICA_ALVOS_PCH_MODULOS)
  get_property(testes GLOBAL PROPERTY CLINICA_ALVOS_PCH_TESTES)
  if(CLINICA_PCH)
    set(pch_dir ${CMAKE_SOURCE_DIR}/cmake/pch)
    set(qt_includes
      $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    # Libraries: static, -fPIC, only QT_CORE_LIB defined.
    add_library(pch_modulos STATIC ${pch_dir}/vazio.cpp)
    target_link_libraries(pch_modulos PRIVATE projeto_opcoes Qt6::Core)
    target_include_directories(pch_modulos SYSTEM PRIVATE ${qt_includes})
    target_precompile_headers(pch_modulos PRIVATE ${pch_dir}/qt.h)
    set_target_properties(pch_modulos PROPERTIES AUTOMOC OFF)  # nothing to moc
    # Test programs: executables with Qt Widgets and GoogleTest. Not Qt Test: GCC wants every
    # macro defined when a header was precompiled to be defined the same way where it is used,
    # and Qt Test defines QT_TESTCASE_BUILDDIR as each test's own folder. Only when there are
    # test programs: a build without the tests (the Windows program build, -DCLINICA_TESTS=OFF)
    # has neither GoogleTest nor the tests' options.
    if(testes)
      add_executable(pch_testes ${pch_dir}/principal.cpp)
      target_link_libraries(pch_testes PRIVATE projeto_opcoes GTest::gtest Qt6::Widgets teste_opcoes)
      target_precompile_headers(pch_testes PRIVATE ${pch_dir}/testes.h)
      set_target_properties(pch_testes PROPERTIES AUTOMOC OFF)
    endif()
    foreach(alvo IN LISTS modulos)
      _clinica_usa_qt(${alvo} usa_qt)
      if(usa_qt)
        target_precompile_headers(${alvo} REUSE_FROM pch_modulos)
        _clinica_moc_sem_pch(${alvo})
      endif()
    endforeach()
    foreach(alvo IN LISTS testes)
      target_precompile_headers(${alvo} REUSE_FROM pch_testes)
      _clinica_moc_sem_pch(${alvo})
    endforeach()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _clinica_aplicar_pch)
