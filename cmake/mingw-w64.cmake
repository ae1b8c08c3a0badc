# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# The Windows builds of libxml2, libzip and libdeflate, and the nlohmann/json headers, are looked up only in
# the prefix that scripts/windows/build-deps.sh fills (build-windows/deps unless
# QUINZENAS_WINDOWS_DEPS names another), and in the mingw-w64 tree (zlib from libz-mingw-w64-dev).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix threads variant: its C++ library has std::thread (the win32 variant of GCC 12 has
# not), on winpthread, which is linked statically like the rest.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{QUINZENAS_WINDOWS_DEPS})
  set(QUINZENAS_WINDOWS_DEPS "$ENV{QUINZENAS_WINDOWS_DEPS}")
else()
  get_filename_component(QUINZENAS_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps"
                         ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH "${QUINZENAS_WINDOWS_DEPS}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${QUINZENAS_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained executable: the C and C++ runtimes and every library linked statically;
# only system DLLs remain. The static libxml2 and libzip need zlib (and libzip advapi32) after them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_C_STANDARD_LIBRARIES "-lz -lws2_32 -ladvapi32" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lz -lws2_32 -ladvapi32" CACHE STRING "")
