# Cross-builds for Windows 10/11 x64 with Debian 12's mingw-w64, posix thread model
# (std::thread), linked statically so the executables need no DLL beside them.
#
#   scripts/setup windows
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/windows-x64.cmake \
#         -DLUMIO_WINDOWS_DEPS="$(scripts/windows-deps --print-prefix)"
#
# LUMIO_WINDOWS_DEPS is the prefix holding the static libcurl, SQLite and libxml2 that
# scripts/windows-deps builds; find_package, find_library and pkg-config look there and
# in mingw-w64's own folder only, never at the Linux libraries of the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(LUMIO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMIO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMIO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMIO_MINGW_TRIPLE}-windres)

# The toolchain file is read again for every try_compile: hand the prefix on.
if(NOT LUMIO_WINDOWS_DEPS AND DEFINED ENV{LUMIO_WINDOWS_DEPS})
  set(LUMIO_WINDOWS_DEPS "$ENV{LUMIO_WINDOWS_DEPS}")
endif()
set(LUMIO_WINDOWS_DEPS "${LUMIO_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the static Windows libraries (scripts/windows-deps --print-prefix)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMIO_WINDOWS_DEPS)
if(NOT IS_DIRECTORY "${LUMIO_WINDOWS_DEPS}/lib/pkgconfig")
  message(FATAL_ERROR "LUMIO_WINDOWS_DEPS='${LUMIO_WINDOWS_DEPS}' is not a prefix made by "
                      "scripts/windows-deps; pass -DLUMIO_WINDOWS_DEPS=$(scripts/windows-deps --print-prefix)")
endif()

set(CMAKE_FIND_ROOT_PATH "${LUMIO_WINDOWS_DEPS}" /usr/${LUMIO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: an import library would mean a DLL to ship.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# pkg-config reads the prefix's .pc files and no others (their Libs already hold what
# a static link needs).
set(ENV{PKG_CONFIG_LIBDIR} "${LUMIO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# ctest runs the test executables under Debian's wine64.
find_program(LUMIO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LUMIO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${LUMIO_WINE64}")
endif()
