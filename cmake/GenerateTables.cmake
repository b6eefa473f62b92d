# cmake -DSTRINGS=... -DCOMMANDS=... -DOUT=... -P GenerateTables.cmake
# Table rows are tab-separated; lines starting with '#' are comments.
# Texts are written with C string escapes (\n, \t, \\, \").

# CMake lists split at ';' and treat brackets specially, so those characters
# travel through the list as placeholders and are restored on output.
function(read_rows file out)
    file(READ ${file} content)
    string(REPLACE ";" "@SEMI@" content "${content}")
    string(REPLACE "[" "@LB@" content "${content}")
    string(REPLACE "]" "@RB@" content "${content}")
    string(REPLACE "\r" "" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(rows "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        list(APPEND rows "${line}")
    endforeach()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

read_rows(${STRINGS} string_rows)
set(body "")
foreach(row IN LISTS string_rows)
    if(NOT row MATCHES "^([0-9]+)\t(.*)$")
        message(FATAL_ERROR "strings.tsv: bad row '${row}'")
    endif()
    string(APPEND body "    {${CMAKE_MATCH_1}, u\"${CMAKE_MATCH_2}\"},\n")
endforeach()
function(restore var)
    set(text "${${var}}")
    string(REPLACE "@SEMI@" ";" text "${text}")
    string(REPLACE "@LB@" "[" text "${text}")
    string(REPLACE "@RB@" "]" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()
restore(body)
file(WRITE ${OUT}/StringTableData.cpp.tmp
"// Generated from resources/strings.tsv. Do not edit.
#include \"platform/StringTable.h\"

const StringTableEntry *stringTableEntries(int *count)
{
    static const StringTableEntry entries[] = {
${body}    };
    *count = int(sizeof entries / sizeof entries[0]);
    return entries;
}
")
file(COPY_FILE ${OUT}/StringTableData.cpp.tmp ${OUT}/StringTableData.cpp ONLY_IF_DIFFERENT)

read_rows(${COMMANDS} command_rows)
set(enums "")
set(texts "")
foreach(row IN LISTS command_rows)
    if(NOT row MATCHES "^([0-9]+)\t([A-Z0-9_]+)\t(.*)$")
        message(FATAL_ERROR "commands.tsv: bad row '${row}'")
    endif()
    string(APPEND enums "    ${CMAKE_MATCH_2} = ${CMAKE_MATCH_1},\n")
    string(APPEND texts "    case ${CMAKE_MATCH_2}: return u\"${CMAKE_MATCH_3}\";\n")
endforeach()
restore(texts)
file(WRITE ${OUT}/CommandIds.h.tmp
"// Generated from resources/commands.tsv. Do not edit.
#pragma once

enum CommandId : int {
${enums}};

// The menu text of a command (with its & mnemonic), empty for an unknown id.
inline const char16_t *commandText(int id)
{
    switch (id) {
${texts}    default: return u\"\";
    }
}
")
file(COPY_FILE ${OUT}/CommandIds.h.tmp ${OUT}/CommandIds.h ONLY_IF_DIFFERENT)
