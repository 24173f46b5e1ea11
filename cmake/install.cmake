# Installation and the Debian package of the Linux plugins.
#
# The mupen64plus video plugin goes where Debian's mupen64plus looks for its
# plugins, lib/<multiarch>/mupen64plus under the prefix, so that
# `mupen64plus --gfx mupen64plus-video-kova game.z64` finds it by name. The
# folder is relative to the prefix given at install time, so
# `cmake --install build --prefix /usr` and a temporary prefix agree.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(kova_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(kova_libdir lib)
endif()
set(KOVA_MUPEN64PLUS_PLUGIN_DIR ${kova_libdir}/mupen64plus
    CACHE STRING "Where the mupen64plus video plugin is installed, relative to the prefix")

install(TARGETS mupen64plus-video-kova LIBRARY DESTINATION ${KOVA_MUPEN64PLUS_PLUGIN_DIR}
        COMPONENT plugin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.linux.txt DESTINATION share/doc/kova-ogl
        RENAME README COMPONENT plugin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kova_ogl.ini
        DESTINATION share/doc/kova-ogl/examples COMPONENT plugin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kova-ogl)
set(CPACK_PACKAGE_VENDOR "KOVA OpenGL")
set(CPACK_PACKAGE_CONTACT "KOVA OpenGL developers <kova-ogl@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KOVA OpenGL video plugin for the mupen64plus emulator")
set(CPACK_PACKAGE_DESCRIPTION
    "A Nintendo 64 graphics plugin that draws with OpenGL. Choose it with\n"
    "mupen64plus --gfx mupen64plus-video-kova game.z64")
set(CPACK_PACKAGE_FILE_NAME kova-ogl_${PROJECT_VERSION}_${CMAKE_LIBRARY_ARCHITECTURE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links (OpenGL, GLU, EGL, libjpeg, zlib, the C++ runtime) come
# from dpkg-shlibdeps; the emulator core it plugs into from the interface
# versions Debian's core provides. Being a video plugin, it satisfies the
# emulator's need for one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "mupen64plus-config-abi-2.2, mupen64plus-gfx-abi-2.2, mupen64plus-vidext-abi-3")
set(CPACK_DEBIAN_PACKAGE_PROVIDES mupen64plus-video)
set(CPACK_DEBIAN_PACKAGE_ENHANCES mupen64plus-ui-console)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS mupen64plus-ui-console)
include(CPack)
