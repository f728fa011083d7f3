# Shared build helpers: folder libraries, the precompiled headers and tests.

set(CORVALO_QT_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Sql Qt5::Network)

# Build speed. Line tables are enough for back traces and profiles; full debug
# information made every test executable tens of megabytes.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# A faster linker when one is installed.
include(CheckLinkerFlag OPTIONAL RESULT_VARIABLE corvalo_have_check_linker_flag)
if(corvalo_have_check_linker_flag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} CORVALO_HAVE_LD_${linker})
    if(CORVALO_HAVE_LD_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# ccache when installed. Paths are taken relative to the source folder, so a
# second clone of the same commit on this machine hits the cache; depend mode
# spares the extra preprocessor run on a miss.
find_program(CORVALO_CCACHE ccache)
if(CORVALO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CORVALO_CCACHE})
endif()

# Precompiled headers: one for every folder library (corvalo_libpch, the Qt
# headers most of them parse) and one for every test executable
# (corvalo_testpch, below). A target reuses one only when it has the same Qt
# modules, definitions and options, so every folder library links the same Qt
# modules. Unity batches still share the parsing of our own headers.
set(CORVALO_LIB_QT_LIBS ${CORVALO_QT_LIBS} Qt5::PrintSupport Qt5::Xml Qt5::Script Qt5::SerialPort)
add_library(corvalo_libpch STATIC ${CMAKE_CURRENT_LIST_DIR}/LibPch.cpp)
target_link_libraries(corvalo_libpch PRIVATE ${CORVALO_LIB_QT_LIBS})
target_precompile_headers(corvalo_libpch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LibPch.h)
set_target_properties(corvalo_libpch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set(CORVALO_UNITY_BATCH 8)

function(corvalo_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVALO_UNITY_BATCH})
endfunction()

# corvalo_folder_library(<folder> [LIBS <targets>...])
# Builds every source of <folder> into the static library corvalo_<folder>.
function(corvalo_folder_library folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(target corvalo_${folder})
  add_library(${target} STATIC ${sources})
  # The generated form headers too, so tests use them without running uic again.
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                             ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  target_link_libraries(${target} PUBLIC ${CORVALO_LIB_QT_LIBS} ${ARG_LIBS})
  target_precompile_headers(${target} REUSE_FROM corvalo_libpch)
  corvalo_unity(${target})
endfunction()

# Every test executable and the test precompiled header use the same Qt
# modules (so the same definitions) and options.
set(CORVALO_TEST_QT_LIBS ${CORVALO_LIB_QT_LIBS} Qt5::Test)
set(CORVALO_TEST_OPTIONS -O0)

# corvalo_test_compiled(<target>)
# A fixture library or a driver program of the tests, compiled as the tests
# are: without optimisation, with their precompiled header. moc runs only
# where a source declares a QObject (an empty moc file would still be compiled
# with the precompiled header); form headers come from the folder libraries.
function(corvalo_test_compiled target)
  target_link_libraries(${target} PRIVATE ${CORVALO_TEST_QT_LIBS})
  target_compile_options(${target} PRIVATE ${CORVALO_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM corvalo_testpch)
  get_target_property(sources ${target} SOURCES)
  set(moc OFF)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path})
      file(STRINGS ${path} qobject REGEX "Q_OBJECT|Q_GADGET")
      if(qobject)
        set(moc ON)
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${moc} AUTOUIC OFF)
endfunction()

# corvalo_test_library(<name> SOURCES <files>... [LIBS <targets>...])
# A test fixture compiled once into a static library that the tests link.
function(corvalo_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC corvalo_testsupport ${ARG_LIBS})
  corvalo_unity(${name})
  corvalo_test_compiled(${name})
endfunction()

# corvalo_add_test(<name> SOURCES <files>... [LIBS <targets>...] [LABELS <labels>...] [TIMEOUT <s>]
#                  [MYSQL_TWIN])
# A Qt Test executable run by CTest offscreen; its kept outputs go to
# <build>/test-artifacts/<name>/. MYSQL_TWIN registers the same executable a
# second time as <name>_mysql, labelled mysql, with CORVALO_TEST_BACKEND=mysql
# (read by MysqlTestServer::selected()), so the back ends share one build.
#
# Test executables are cheap to build: each reuses the precompiled header of
# corvalo_testpch (same Qt modules and options), is compiled without
# optimisation, and runs moc on its own source directly instead of through
# AUTOMOC; form headers come from the folder libraries it links.
function(corvalo_add_test name)
  cmake_parse_arguments(ARG "MYSQL_TWIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(target tst_${name})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set(mocs)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(base ${source} NAME_WE)
    get_filename_component(extension ${source} EXT)
    if(extension STREQUAL ".cpp")
      file(STRINGS ${path} qobject REGEX "Q_OBJECT|Q_GADGET")
      if(qobject)
        add_custom_command(OUTPUT ${generated}/${base}.moc
                           COMMAND Qt5::moc ${path} -o ${generated}/${base}.moc
                           DEPENDS ${path} Qt5::moc
                           COMMENT "moc ${base}.cpp" VERBATIM)
        list(APPEND mocs ${generated}/${base}.moc)
      endif()
    endif()
  endforeach()
  add_executable(${target} ${ARG_SOURCES} ${mocs})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  target_include_directories(${target} PRIVATE ${generated})
  target_link_libraries(${target} PRIVATE corvalo_testsupport ${CORVALO_TEST_QT_LIBS} ${ARG_LIBS})
  target_compile_options(${target} PRIVATE ${CORVALO_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM corvalo_testpch)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVALO_TEST_NAME=${name};CORVALO_ARTIFACTS_ROOT=${CMAKE_BINARY_DIR}/test-artifacts")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if("mysql" IN_LIST ARG_LABELS)
    # Without the test server these report as skipped (under CI they fail instead).
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP +: [^\n]*No MariaDB test server")
  endif()
  if(ARG_MYSQL_TWIN)
    corvalo_add_mysql_run(${name}_mysql ${target} TIMEOUT ${ARG_TIMEOUT} LABELS ${ARG_LABELS})
  endif()
endfunction()

# corvalo_add_mysql_run(<name> <test target> [LABELS <labels>...] [TIMEOUT <s>])
# Runs an existing test executable again as the test <name> on MariaDB
# (label mysql, CORVALO_TEST_BACKEND=mysql).
function(corvalo_add_mysql_run name target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "mysql;${ARG_LABELS}"
    SKIP_REGULAR_EXPRESSION "SKIP +: [^\n]*No MariaDB test server"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CORVALO_TEST_NAME=${name};CORVALO_ARTIFACTS_ROOT=${CMAKE_BINARY_DIR}/test-artifacts;CORVALO_TEST_BACKEND=mysql")
endfunction()
