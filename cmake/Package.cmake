# The Debian package: `scripts/package.sh` writes build/melvane_VERSION_amd64.deb
# from the same install rules as `cmake --install`.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ardentis)
set(CPACK_PACKAGE_CONTACT "Ardentis <melvane@ardentis.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song book for musicians: ChordPro songs with chords over the lyrics")
set(CPACK_PACKAGE_DESCRIPTION "Melvane keeps a folder of ChordPro songs and PDFs, lists them by category and tag, shows a song with every chord over its syllable, transposes it, draws chord diagrams and auto-scrolls it while you play. melvane-tool does the same work without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by the library scan: the window system plugins Qt loads at run
# time, and the fonts the songs are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
include(CPack)
