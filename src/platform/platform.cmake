# Debian packages the platform library links, one per line.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(deflect_platform PUBLIC PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::STB)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(deflect_platform PUBLIC PkgConfig::BULLET)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_link_libraries(deflect_platform PUBLIC PkgConfig::FFMPEG)
