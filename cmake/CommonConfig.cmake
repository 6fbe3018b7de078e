# One interface target carries the warnings and defines every target of the project uses.
add_library(lumio_config INTERFACE)
target_compile_options(lumio_config INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(lumio_config INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
# The builds scripts/test makes turn every warning into an error (see CMakePresets.json).
if(LUMIO_WERROR)
  target_compile_options(lumio_config INTERFACE -Werror)
endif()

# The program's version lives in one generated header, lumio/version.h.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/lumio/version.h @ONLY)
target_include_directories(lumio_config INTERFACE ${CMAKE_BINARY_DIR}/generated)

if(LUMIO_SANITIZE)
  add_compile_options(-fsanitize=${LUMIO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${LUMIO_SANITIZE})
endif()

if(LUMIO_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
