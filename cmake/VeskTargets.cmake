# Helpers that keep every folder's CMakeLists a few lines long: a folder is one library whose
# sources are the folder's .cpp files, its Lua face a library of its own, and a test folder is
# one GoogleTest binary.

set(VESK_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(VESK_WERROR)
  list(APPEND VESK_WARNINGS -Werror)
endif()

function(vesk_apply_options target)
  # No fused multiply-adds the source did not ask for: GCC fuses a * b + c on arm64 when it
  # optimises, which rounds once where x86-64 rounds twice, so layout, tweens and physics would
  # come out a bit different on the phone than in the desktop tests.
  target_compile_options(${target} PRIVATE ${VESK_WARNINGS} -ffp-contract=off)
  if(VESK_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  elseif(VESK_TSAN)
    # The main-thread queue's library fences its atomics, which ThreadSanitizer cannot model;
    # GCC says so for every use. The relay's own code uses no fences.
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# vesk_library(NAME [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Without SOURCES the folder's *.cpp files are taken, minus lua_*.cpp: a folder's Lua face is a
# library of its own (vesk_script_face), so that lua.h never reaches core code through the link
# graph.
function(vesk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER ARG_SOURCES EXCLUDE REGEX "/lua_[^/]*\\.cpp$")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vesk_apply_options(${name})
endfunction()

# vesk_script_face(LIBRARY [DEPS ...]): the folder's face towards the scripts, the library
# LIBRARY_lua made of lua_<folder>.cpp alone. It links LIBRARY, the binding layer and DEPS: the
# other faces whose classes it builds on (a base class, a type it hands out).
function(vesk_script_face library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  vesk_library(${library}_lua SOURCES lua_${folder}.cpp DEPS ${library} engine_lua ${ARG_DEPS})
endfunction()

# vesk_test(NAME DEPS ...): every *.cpp of the folder is one test binary, registered with ctest.
function(vesk_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  vesk_apply_options(${name})
  # The programs a test starts run under the same emulator as the test (support/BuiltProgram.h).
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  target_compile_definitions(${name} PRIVATE VESK_TEST_EMULATOR="${emulator}")
  # Prefixed with the binary, so `ctest -R test_engine_net` picks one folder.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "VESK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# vesk_java_test(NAME DEPS ...): a test binary over the embedded Java VM and the stand-in Android
# side's jar. Where VESK_SKIP_JAVA_VM_TESTS gives a reason, the binary is not built and ctest
# shows one entry, NAME.skipped, reported as skipped with that reason.
function(vesk_java_test name)
  if(VESK_SKIP_JAVA_VM_TESTS)
    add_test(NAME ${name}.skipped
             COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: ${VESK_SKIP_JAVA_VM_TESTS}")
    set_tests_properties(${name}.skipped PROPERTIES SKIP_REGULAR_EXPRESSION " skipped: ")
    message(STATUS "${name} skipped: ${VESK_SKIP_JAVA_VM_TESTS}")
    return()
  endif()
  vesk_test(${name} ${ARGN})
  add_dependencies(${name} vesk_java)
  target_compile_definitions(${name} PRIVATE VESK_JAVA_JAR="${VESK_JAVA_JAR}")
endfunction()

# vesk_bench(NAME SOURCES... DEPS ...)
function(vesk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  vesk_apply_options(${name})
endfunction()

# vesk_pack_content(TARGET SOURCE_DIR OUTPUT_DIR): the content build (`veskhost pack`) of a
# source tree, made again whenever one of its files changes.
function(vesk_pack_content target source output)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${source}/*)
  add_custom_command(
    OUTPUT ${output}/catalog.json
    COMMAND veskhost pack ${source} ${output}
    DEPENDS veskhost ${sources}
    COMMENT "Packing ${target}")
  add_custom_target(${target} ALL DEPENDS ${output}/catalog.json)
endfunction()
