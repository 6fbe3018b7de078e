# Install layout and the Debian package (cpack -G DEB, see scripts/package).
#
#   /usr/lib/lumiomap/{lumiomap,lumiomap-harvest,db/lmp_data.db,db/towns.db}   the program folder
#   /usr/bin/lumiomap, /usr/bin/lumiomap-harvest                    links into it
#   desktop file, icons, AppStream metainfo, manual pages, README, the Japanese user
#   guide (doc/ja) and data licence
#
# The executables find db/ beside their real location (/proc/self/exe), and db/ is not
# writable there, so the user's files go to the XDG folders (src/common/apppaths.h).
include(GNUInstallDirs)

set(LUMIO_PROGRAM_DIR lib/lumiomap)
set(LUMIO_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS lumiomap lumiomap-harvest RUNTIME DESTINATION ${LUMIO_PROGRAM_DIR})
install(FILES ${LUMIO_DB_DIR}/lmp_data.db DESTINATION ${LUMIO_PROGRAM_DIR}/db)
install(FILES ${LUMIO_DB_DIR}/towns.db DESTINATION ${LUMIO_PROGRAM_DIR}/db)
# The town data's sources and the credit its CC BY 4.0 licence asks for wherever it ships.
install(FILES ${CMAKE_SOURCE_DIR}/data/towns/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.towns.md)
install(FILES ${LUMIO_DIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Relative links, so the package installs under any prefix.
set(LUMIO_LINK_DIR ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${LUMIO_LINK_DIR})
foreach(program lumiomap lumiomap-harvest)
  file(CREATE_LINK ../${LUMIO_PROGRAM_DIR}/${program} ${LUMIO_LINK_DIR}/${program} SYMBOLIC)
  install(FILES ${LUMIO_LINK_DIR}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/src/app/lumiomap.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LUMIO_DIST_DIR}/icons/lumiomap.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${LUMIO_DIST_DIR}/icons/lumiomap-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lumiomap.png)
endforeach()
install(FILES ${LUMIO_DIST_DIR}/jp.lumio.lumiomap.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every manual page of doc/man, with the version filled in and gzipped as Debian wants.
file(GLOB LUMIO_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/man/*.1)
set(LUMIO_MAN_OUTPUTS)
foreach(page ${LUMIO_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${name} > ${gz}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${name}
    COMMENT "Compressing the manual page ${name}")
  list(APPEND LUMIO_MAN_OUTPUTS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(lumio_manpages ALL DEPENDS ${LUMIO_MAN_OUTPUTS})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The Japanese user guide and its pictures (made by scripts/screenshot --guide).
install(FILES ${CMAKE_SOURCE_DIR}/doc/ja/使い方.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/ja)
file(GLOB LUMIO_GUIDE_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/ja/images/*.png)
install(FILES ${LUMIO_GUIDE_IMAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/ja/images)
install(FILES ${CMAKE_SOURCE_DIR}/data/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.data.md)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiomap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collects the places of a web map service into one CSV file")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumioマップ情報取得ソフト walks every ticked city and business category through a web
map service and writes one code-page-932 CSV file of every place it lists. The
window is lumiomap; lumiomap-harvest runs the same selection without a window.")
set(CPACK_PACKAGE_CONTACT "Lumio map developers <lumiomap@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps; these are needed at run time but not linked:
# the Japanese Gothic font, Qt's Japanese texts, Qt's X11/Wayland platform plugins and
# the certificates of https. glibc's CP932 converter is part of libc6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins, ca-certificates")
include(CPack)
