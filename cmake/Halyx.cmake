# Compiler settings shared by every target of the project.

set(HALYX_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(HALYX_WERROR)
  list(APPEND HALYX_WARNINGS -Werror)
endif()
add_compile_options(${HALYX_WARNINGS})

if(WIN32)
  # Wide Win32 API only; the C and C++ runtimes are linked in, so a binary needs no DLL of the toolchain.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(HALYX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments every module for libFuzzer's coverage; only the fuzz targets link its
# driver (tests/fuzz/CMakeLists.txt).
if(HALYX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Program modules follow the device's rules: no exceptions, no RTTI.
function(halyx_device_code target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# Modules of Halyx.exe see the Windows CE API.  On the desktop build a forced include of
# platform/ce_api.h routes the calls that Windows CE answers differently (the device manager,
# the entry point) to the platform layer; the sources themselves stay free of host conditionals.
function(halyx_program_module target)
  halyx_device_code(${target})
  if(WIN32)
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/platform/ce_api.h)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
  endif()
endfunction()
