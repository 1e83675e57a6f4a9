# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# The protections Debian builds its packages with, so that the package passes
# hardening-check and lintian: Debian 12's dpkg-buildflags with hardening=+all
# (fortified libc calls, the stack protector, read-only relocations bound at
# start, PIE) and the stack clash and control-flow protection that Debian's
# later releases add. None of them touches how a value is computed or rounded;
# the test suite, run on this build, holds that.
#
# Off where it cannot or should not apply: the sanitizer and fuzz builds (the
# sanitizers miss errors inside fortified libc calls), WebAssembly (no ELF,
# no stack of that kind), and builds without optimisation (_FORTIFY_SOURCE
# needs it).
set(poisson_hardening_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT POISSON_SANITIZE AND NOT POISSON_FUZZ AND NOT EMSCRIPTEN)
  set(poisson_hardening_default ON)
endif()
option(POISSON_HARDENING "Build with Debian's hardening flags (default: on for optimised builds)"
       ${poisson_hardening_default})
if(POISSON_HARDENING AND EMSCRIPTEN)
  message(FATAL_ERROR "POISSON_HARDENING does not apply to WebAssembly")
endif()
message(STATUS "Hardening: ${POISSON_HARDENING}")
if(NOT POISSON_HARDENING)
  return()
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection
                    -Wformat -Werror=format-security -Wdate-time)
# Only an optimising build can fortify; another configuration of a
# multi-configuration generator gets the rest.
add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
# Control flow protection: CET's marks, on x86 only. ARM64's counterpart,
# -mbranch-protection=standard, is not among Debian 12's flags, and its
# pointer authentication makes the ARM64 build's tests under qemu about seven
# times slower (qemu computes every signature in software).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  add_compile_options(-fcf-protection)
endif()
# PIE as Debian's compilers make it by default, stated for compilers that do
# not. -fPIE rather than CMake's POSITION_INDEPENDENT_CODE, which gives the
# static libraries -fPIC and with it symbols that may be interposed, a reason
# not to inline them.
add_compile_options(-fPIE)
add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
