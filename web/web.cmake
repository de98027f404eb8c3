# The browser build's libraries: the imported targets the desktop build finds among Debian's packages,
# made here from the prefix scripts/web-deps.sh cross-built with emscripten.
set(DEFLECT_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Where scripts/web-deps.sh installed the libraries")
if(NOT EXISTS "${DEFLECT_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${DEFLECT_WEB_PREFIX}: run scripts/web-deps.sh (make web does)")
endif()
# The UI atlas is baked by a desktop tool (it rasterises SVG): the browser build takes the desktop build's.
set(DEFLECT_WEB_CONTENT_DIR "${CMAKE_SOURCE_DIR}/build/content" CACHE PATH "The UI atlas the desktop build baked")
set(web_include "${DEFLECT_WEB_PREFIX}/include")
set(web_lib "${DEFLECT_WEB_PREFIX}/lib")

# web_target(NAME [INCLUDE dirs...] [LIBS archives...] [DEFINES defs...])
function(web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes ${web_include})
  foreach(dir ${arg_INCLUDE})
    list(APPEND includes "${web_include}/${dir}")
  endforeach()
  set(libs "")
  foreach(lib ${arg_LIBS})
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

web_target(SQLite::SQLite3 LIBS sqlite3)
web_target(nlohmann_json::nlohmann_json)
web_target(glm::glm)
web_target(fmt::fmt DEFINES FMT_HEADER_ONLY)
web_target(Threads::Threads)  # the browser build runs on one thread
web_target(GTest::gtest LIBS gtest)
web_target(GTest::gmock LIBS gmock)
web_target(GTest::gtest_main LIBS gtest_main)
web_target(PkgConfig::SDL2 INCLUDE SDL2 LIBS SDL2)
web_target(PkgConfig::STB INCLUDE stb LIBS stb)
web_target(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath)

# A phone downloads the code: built for size, which costs little speed here (the frame is mostly drawing).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -flto -DNDEBUG")

# Exceptions carry errors in the engine (JSON, file system); catching them needs emscripten's support.
add_compile_options(-fexceptions)
# clang 14 warns that it takes the coroutine traits from std::experimental, where libc++ 13 keeps them.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Test programs run under node. emscripten's default flag is refused by node 20, and node's own fetch
# cannot read the .wasm from a file.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)

# Components register themselves from static objects: programs link the libraries whole, as on the desktop.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "-Wl,--whole-archive" "<LINK_ITEM>" "-Wl,--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
