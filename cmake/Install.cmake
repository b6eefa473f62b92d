# Where `cmake --install` puts the programs and their files, as a Linux
# desktop expects them. The data folder holds what the build writes beside the
# programs; the programs look for it there first (platform/Paths.h).

install(TARGETS melvane melvane-tool melvane-tool-draw melvane-tool-sync melvane-cloud-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(chord_database_names Guitar Ukulele_C Ukulele_D Ukulele_Bariton Mandolin Banjo Banjo_Tenor
    Irish_Bouzouki Greek_Bouzouki Fiddle Mountain_Dulcimer Cigar_Box_Guitar Guitalele Piano Bass_Guitar
    Bass_5 Charango Ronroco)
set(shipped_databases ${MELVANE_SAMPLE_SONG})
foreach(name IN LISTS chord_database_names)
    list(APPEND shipped_databases ${MELVANE_PROGRAM_DIR}/${name}.pdb)
endforeach()
install(FILES ${shipped_databases} DESTINATION ${MELVANE_DATA_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help DESTINATION ${MELVANE_DATA_DIR})
# Run from the build folder, the Help menu finds the pages beside the program.
file(GLOB help_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
add_custom_command(OUTPUT ${MELVANE_PROGRAM_DIR}/help.stamp
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/help ${MELVANE_PROGRAM_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E touch ${MELVANE_PROGRAM_DIR}/help.stamp
    DEPENDS ${help_pages}
    COMMENT "Copying the help pages beside the program"
    VERBATIM)
add_custom_target(melvane_help_pages DEPENDS ${MELVANE_PROGRAM_DIR}/help.stamp)
add_dependencies(melvane melvane_help_pages)

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
set(app_id example.ardentis.Melvane)
install(FILES ${desktop_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${desktop_dir}/melvane.metainfo.xml.in ${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/melvane-chordpro.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(side IN LISTS MELVANE_ICON_SIDES)
    install(FILES ${MELVANE_ICON_DIR}/${side}x${side}/apps/melvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
endforeach()

# melvane-tool's page is its own --help, so the two never disagree.
find_program(HELP2MAN help2man REQUIRED)
set(tool_man_page ${CMAKE_BINARY_DIR}/melvane-tool.1)
add_custom_command(OUTPUT ${tool_man_page}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            "--name=ChordPro songs without a window: transpose, check, export, chord databases"
            --output=${tool_man_page} $<TARGET_FILE:melvane-tool>
    DEPENDS melvane-tool
    COMMENT "Writing the melvane-tool manual page from its --help"
    VERBATIM)
add_custom_target(melvane_tool_man_page ALL DEPENDS ${tool_man_page})
set(server_man_page ${CMAKE_BINARY_DIR}/melvane-cloud-server.1)
add_custom_command(OUTPUT ${server_man_page}
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            "--name=the Melvane Cloud server that Melvane synchronises song folders with"
            --output=${server_man_page} $<TARGET_FILE:melvane-cloud-server>
    DEPENDS melvane-cloud-server
    COMMENT "Writing the melvane-cloud-server manual page from its --help"
    VERBATIM)
add_custom_target(melvane_server_man_page ALL DEPENDS ${server_man_page})
install(FILES ${desktop_dir}/melvane.1 ${tool_man_page} ${server_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
