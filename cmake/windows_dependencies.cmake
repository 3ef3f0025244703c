# What a Windows build takes in place of the build machine's own libraries: SQLite's amalgamation,
# fetched at a pinned version (scripts/fetch-sqlite-amalgamation) and built here, and the
# header-only libraries (nlohmann/json, asio) and GoogleTest's sources from the Debian packages. The
# headers are linked into a folder of their own, so that the compiler never searches the build
# machine's /usr/include, whose C library headers would stand in for Windows' ones.
enable_language(C)

set(windows_include_dir "${CMAKE_BINARY_DIR}/windows_include")
file(MAKE_DIRECTORY "${windows_include_dir}")
foreach(header nlohmann asio asio.hpp)
  if(NOT EXISTS "/usr/include/${header}")
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/deps test")
  endif()
  file(CREATE_LINK "/usr/include/${header}" "${windows_include_dir}/${header}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${windows_include_dir}")
set(ASIO_INCLUDE_DIR "${windows_include_dir}")
# Windows 10 and later: asio's calls, SHGetKnownFolderPath and CNG are all there.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# GCC 12 optimising std::string's "text" + string warns of overlapping copies that cannot happen
# (its bug 105329); the Linux builds meet it nowhere only because they optimise other code.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

set(sqlite_dir "${CMAKE_BINARY_DIR}/sqlite")
if(NOT EXISTS "${sqlite_dir}/sqlite3.c")
  execute_process(
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-sqlite-amalgamation" "${sqlite_dir}"
    RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "cannot fetch SQLite's amalgamation")
  endif()
endif()
# The options of Debian's SQLite that the program or its page can notice (full-text search, the
# JSON and math functions, limits, URI file names, serialised threading, secure delete), and the
# omissions the amalgamation's parser was generated with.
add_library(kelvo_sqlite3 STATIC "${sqlite_dir}/sqlite3.c")
target_include_directories(kelvo_sqlite3 SYSTEM PUBLIC "${sqlite_dir}")
target_compile_definitions(kelvo_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1
  SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS SQLITE_ENABLE_FTS4 SQLITE_ENABLE_FTS5
  SQLITE_ENABLE_RTREE SQLITE_ENABLE_MATH_FUNCTIONS SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ENABLE_UPDATE_DELETE_LIMIT SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_SECURE_DELETE SQLITE_SOUNDEX SQLITE_USE_URI=1 SQLITE_DEFAULT_SYNCHRONOUS=2
  SQLITE_DEFAULT_WAL_SYNCHRONOUS=2 SQLITE_MAX_VARIABLE_NUMBER=250000 SQLITE_MAX_EXPR_DEPTH=1000
  SQLITE_DEFAULT_RECURSIVE_TRIGGERS
  SQLITE_OMIT_DEPRECATED SQLITE_OMIT_PROGRESS_CALLBACK SQLITE_OMIT_SHARED_CACHE
  SQLITE_OMIT_TCL_VARIABLE)
# SQLite's own code is not held to the project's warnings.
target_compile_options(kelvo_sqlite3 PRIVATE -w)
