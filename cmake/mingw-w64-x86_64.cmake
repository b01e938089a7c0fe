# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DWINDOWS_PREFIXO=<prefix with Qt and the libraries for Windows>
# Qt's host tools (moc, uic, rcc) are the host's own Qt of the same version (QT_HOST_PATH).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLINICA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLINICA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLINICA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CLINICA_MINGW}-windres)
# Where the compiler's own DLLs are (libstdc++, libgcc_s, for programs run from the build tree).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE CLINICA_MINGW_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(CLINICA_MINGW_RUNTIME "${CLINICA_MINGW_RUNTIME}" DIRECTORY)

# The prefix reaches the compiler checks (try_compile) too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_PREFIXO)
if(NOT WINDOWS_PREFIXO AND DEFINED ENV{WINDOWS_PREFIXO})
  set(WINDOWS_PREFIXO $ENV{WINDOWS_PREFIXO})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${CLINICA_MINGW} ${WINDOWS_PREFIXO})
set(CMAKE_PREFIX_PATH ${WINDOWS_PREFIXO})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Never the host's pkg-config files (fontconfig, libzip of Linux).
set(ENV{PKG_CONFIG_LIBDIR} ${WINDOWS_PREFIXO}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(QT_HOST_PATH /usr CACHE PATH "Host Qt (moc, uic, rcc)")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")

# Test programs run under Wine.
find_program(CLINICA_WINE NAMES wine wine64)
if(CLINICA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLINICA_WINE})
endif()

# The prefix's .pc files name the folder they were built for; take the prefix from where they are.
set(PKG_CONFIG_ARGN --define-prefix)
