# Turns the tables of resources/ into C++ sources at build time, so the
# texts are compiled in and need no resource loading at run time.
function(melvane_generate_tables target)
    set(gen ${CMAKE_BINARY_DIR}/generated)
    set(script ${PROJECT_SOURCE_DIR}/cmake/GenerateTables.cmake)
    add_custom_command(
        OUTPUT ${gen}/StringTableData.cpp ${gen}/CommandIds.h
        COMMAND ${CMAKE_COMMAND}
            -DSTRINGS=${PROJECT_SOURCE_DIR}/resources/strings.tsv
            -DCOMMANDS=${PROJECT_SOURCE_DIR}/resources/commands.tsv
            -DOUT=${gen}
            -P ${script}
        DEPENDS ${PROJECT_SOURCE_DIR}/resources/strings.tsv
                ${PROJECT_SOURCE_DIR}/resources/commands.tsv ${script}
        COMMENT "Generating string and command tables")
    target_sources(${target} PRIVATE ${gen}/StringTableData.cpp ${gen}/CommandIds.h)
endfunction()
