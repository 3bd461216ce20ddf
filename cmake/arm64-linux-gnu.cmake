# The arm64 build (the phones' processor) with Debian's cross compiler
# (crossbuild-essential-arm64) against the arm64 builds of the libraries, installed beside the
# native ones by `scripts/bootstrap --cross`. Debian's multiarch layout needs no sysroot: arm64
# headers sit in /usr/include/aarch64-linux-gnu, libraries in /usr/lib/aarch64-linux-gnu, and
# the cross compiler searches both. The test binaries run under the user-mode emulator.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VESK_TARGET_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${VESK_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VESK_TARGET_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VESK_TARGET_TRIPLE})

# pkg-config reads only the arm64 .pc files and the architecture-independent ones.
set(PKG_CONFIG_EXECUTABLE ${VESK_TARGET_TRIPLE}-pkg-config CACHE FILEPATH "")

# Libraries and headers are looked for in the arm64 directories first (CMAKE_LIBRARY_ARCHITECTURE
# does that for /usr); programs such as javac and nginx are the host's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The emulator finds the arm64 loader and libraries under the multiarch root, "/": the loader
# must be the very build of the C library beside it. The cross compiler's own root,
# /usr/aarch64-linux-gnu, holds a loader of another build, and since that loader looks for the
# C library in /lib/aarch64-linux-gnu first, it ran against the multiarch one and hung in
# pthread_create.
find_program(VESK_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VESK_QEMU};-L;/)

# The Java runtime the arm64 player loads at run time.
set(VESK_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64)
