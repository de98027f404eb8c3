# Debian packages the platform library links, one per line. The browser build makes the same targets
# from its own cross-built libraries (web/web.cmake) and draws with WebGL, which needs no loader; it has
# no video decoder and no HTTP client library.
if(NOT EMSCRIPTEN)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  target_link_libraries(deflect_platform PUBLIC PkgConfig::EPOXY PkgConfig::FFMPEG PkgConfig::CURL)
endif()
target_link_libraries(deflect_platform PUBLIC PkgConfig::SDL2 PkgConfig::STB PkgConfig::BULLET)
