# Installing the program like a desktop program, and its Debian package.
#
#   bin/kjlx
#   share/kjlx/data/                  test.dat, score.dat and the two wave files, fresh from banks/
#   share/kjlx/help/                  the help pages
#   share/applications/<id>.desktop   the desktop entry
#   share/metainfo/<id>.metainfo.xml  the AppStream description
#   share/icons/hicolor/<n>x<n>/apps/<id>.png
#
# The installed program keeps its data in the learner's own folder and fills it
# from share/kjlx/data on the first start (ui/DataFolder.h). `scripts/package`
# makes the Debian package with `cpack -G DEB`.
include(GNUInstallDirs)

set(KJLX_APP_ID "org.example.kjlx" CACHE STRING "Desktop entry, icon and AppStream id of the program")
set(KJLX_PACKAGE_CONTACT "kjlx maintainers <kjlx@example.org>" CACHE STRING "Maintainer of the Debian package")
set(KJLX_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/kjlx")

# The program finds share/kjlx from the folder of its executable.
file(RELATIVE_PATH KJLX_SHARE_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/kjlx")
target_compile_definitions(kj_ui PRIVATE KJLX_SHARE_FROM_BIN="${KJLX_SHARE_FROM_BIN}")
target_compile_definitions(kjlx PRIVATE KJLX_APP_ID="${KJLX_APP_ID}")

# The installed sample data: a copy of its own, so a learner's answers given
# to the program in the build folder never go into an install or a package.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/install-data/.built
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/install-data
  COMMAND tiku build --banks ${CMAKE_SOURCE_DIR}/banks --out ${CMAKE_BINARY_DIR}/install-data
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/install-data/.built
  DEPENDS tiku ${BANK_FILES}
  COMMENT "Building the installed sample data in install-data/")
add_custom_target(install_data ALL DEPENDS ${CMAKE_BINARY_DIR}/install-data/.built)

# The icon at the usual sizes, drawn by the program's own picture code.
add_executable(kjlx_icons tools/icons/main.cpp)
target_link_libraries(kjlx_icons PRIVATE kj_ui)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/icons/.rendered
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:kjlx_icons> ${CMAKE_BINARY_DIR}/icons ${KJLX_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/icons/.rendered
  DEPENDS kjlx_icons
  COMMENT "Drawing the icon into icons/hicolor/")
add_custom_target(icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/.rendered)

configure_file(dist/kjlx.desktop.in ${CMAKE_BINARY_DIR}/dist/${KJLX_APP_ID}.desktop @ONLY)
configure_file(dist/kjlx.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${KJLX_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kjlx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/install-data/ DESTINATION ${KJLX_SHARE_DIR}/data
        PATTERN ".built" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/help/ DESTINATION ${KJLX_SHARE_DIR}/help)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KJLX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KJLX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The Debian package. The libraries it needs (Qt 6, SQLite, the C++ runtime)
# come from dpkg-shlibdeps; the fonts the screens map 宋体 and 黑体 to are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kjlx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KJLX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practice for the junior accountant exam (经济法基础, 会计实务)")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop practice program for the two written subjects of China's junior\n"
    "accountant professional-title exam: chapter practice, chapter tests and mock\n"
    "exams on bundled sample banks, with every learner's statistics and score\n"
    "history kept in their own data folder.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
