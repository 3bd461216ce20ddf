# Every library from outside the project, found once here; the folders link the imported targets
# by name. All of them are Debian packages, installed by scripts/bootstrap.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(FMT REQUIRED IMPORTED_TARGET fmt)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# Drawing the UI (src/engine/render's SDL side and the player's window); nowhere else.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf)

# The VM is linked statically, as a game ships it: every call across the C API is then a plain
# call rather than a jump through the dynamic linker's table, which the host pays on every
# relayed frame event. Only src/engine/lua and a target that truly needs the C API (the raw
# baselines of the benchmarks) name it; everything else reaches Lua through that folder's
# headers.
pkg_check_modules(LUA REQUIRED lua5.4)
find_library(LUA_STATIC_LIBRARY NAMES liblua5.4.a HINTS ${LUA_LIBRARY_DIRS} REQUIRED)
add_library(Lua::Lua STATIC IMPORTED)
set_target_properties(Lua::Lua PROPERTIES
    IMPORTED_LOCATION ${LUA_STATIC_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${LUA_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "m;dl")

# RapidJSON's package names only its header directory; a target lets its user link it like
# every other dependency.
find_package(RapidJSON REQUIRED)
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
set_target_properties(RapidJSON::RapidJSON PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIRS}")

if(VESK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VESK_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The Java bridge: javac builds java/, and the JNI headers and libjvm come from the same JDK, the
# one whose javac is on the path (Debian's openjdk-17), so another JDK installed beside it is
# never mixed in. libjvm is opened at run time (engine/java/Vm.cpp), so only a player asked to
# start a VM loads it.
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
if(NOT JAVA_HOME)
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" javac_path)
  cmake_path(GET javac_path PARENT_PATH javac_bin)
  cmake_path(GET javac_bin PARENT_PATH JAVA_HOME)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
# A cross build's player opens the target's libjvm (its toolchain file names that JDK); the JNI
# headers are the same for both.
if(VESK_TARGET_JAVA_HOME)
  set(VESK_LIBJVM ${VESK_TARGET_JAVA_HOME}/lib/server/libjvm.so)
else()
  set(VESK_LIBJVM ${JAVA_JVM_LIBRARY})
endif()
add_library(Vesk::JniHeaders INTERFACE IMPORTED)
set_target_properties(Vesk::JniHeaders PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${JAVA_INCLUDE_PATH};${JAVA_INCLUDE_PATH2}")
