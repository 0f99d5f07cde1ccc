# Cross build for 64-bit ARM Linux with Debian's cross compiler; the tests run under qemu-user.
# The target's libraries come from Debian's arm64 packages (libzip, pugixml, expat, nettle, Boost,
# libcsv) and the cross compiler's own C and C++ libraries; GoogleTest is built from its sources in the
# build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The tests run with the target's own loader and C library from Debian's arm64 packages, the
# same ones the target's libraries come from. The cross toolchain's older loader under
# /usr/aarch64-linux-gnu would be paired with that newer C library through the loader cache,
# and the two disagree about the loader's private data: every fork() then loops for ever.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# pkg-config reads the target's .pc files (libzip), not the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
