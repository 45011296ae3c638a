# The setup program, made by the same cpack run as the players' zip, after
# it (CPACK_POST_BUILD_SCRIPTS): the zip is unpacked, and makensis packs
# exactly its content with packaging/setup.nsi. Each file and folder is
# listed by name in a generated include, for the installer to copy and the
# uninstaller to remove: never a wildcard, since the folder will hold the
# player's saved games. The player's settings file is the player's to change:
# it is installed only where none is, and setup.nsi removes it itself, only
# as shipped (SETTINGS, its shipped copy, for the uninstaller to compare).
#
# From CPackConfig: CPACK_PACKAGE_FILES, CPACK_PACKAGE_DIRECTORY,
# CPACK_ZOLVAN_PLAYERS_ZIP, CPACK_ZOLVAN_SETUP_FILE, CPACK_ZOLVAN_SETUP_SCRIPT,
# CPACK_ZOLVAN_SETUP_PLUGIN_DIR, CPACK_ZOLVAN_ICON.
set(zip "")
foreach(file IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${file}" NAME)
    if(name STREQUAL CPACK_ZOLVAN_PLAYERS_ZIP)
        set(zip "${file}")
    endif()
endforeach()
if(NOT zip)
    message(FATAL_ERROR "make_setup: no ${CPACK_ZOLVAN_PLAYERS_ZIP} among ${CPACK_PACKAGE_FILES}")
endif()
find_program(MAKENSIS makensis REQUIRED)

set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/setup")
file(REMOVE_RECURSE "${work}")
file(ARCHIVE_EXTRACT INPUT "${zip}" DESTINATION "${work}/content")
file(GLOB tops LIST_DIRECTORIES true "${work}/content/*")
list(LENGTH tops top_count)
if(NOT top_count EQUAL 1 OR NOT IS_DIRECTORY "${tops}")
    message(FATAL_ERROR "make_setup: the zip should hold one top folder, not ${tops}")
endif()

file(GLOB_RECURSE files RELATIVE "${tops}" "${tops}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tops}" "${tops}/*")
set(folders "")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${tops}/${entry}")
        list(APPEND folders "${entry}")
    endif()
endforeach()
list(SORT files)
list(SORT folders)  # each parent before its children
set(removal_order ${folders})
list(REVERSE removal_order)

set(install "!macro InstallFiles\n    SetOutPath \"$INSTDIR\"\n")
set(remove "!macro RemoveFiles\n")
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" windows "${folder}")
    string(APPEND install "    CreateDirectory \"$INSTDIR\\${windows}\"\n")
endforeach()
set(players_files settings.txt)
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" windows "${file}")
    if(file IN_LIST players_files)
        string(APPEND install "    SetOverwrite off\n"
            "    File \"/oname=$INSTDIR\\${windows}\" \"${tops}/${file}\"\n    SetOverwrite on\n")
        continue()
    endif()
    string(APPEND install "    File \"/oname=$INSTDIR\\${windows}\" \"${tops}/${file}\"\n")
    string(APPEND remove "    Delete \"$INSTDIR\\${windows}\"\n")
endforeach()
foreach(file IN LISTS players_files)
    if(NOT file IN_LIST files)
        message(FATAL_ERROR "make_setup: the zip holds no ${file}")
    endif()
endforeach()
foreach(folder IN LISTS removal_order)
    string(REPLACE "/" "\\" windows "${folder}")
    string(APPEND remove "    RMDir \"$INSTDIR\\${windows}\"\n")
endforeach()
file(WRITE "${work}/files.nsh" "${install}!macroend\n\n${remove}!macroend\n")

set(setup "${CPACK_PACKAGE_DIRECTORY}/${CPACK_ZOLVAN_SETUP_FILE}")
execute_process(COMMAND "${MAKENSIS}" -V2 -INPUTCHARSET UTF8
        "-DFILES=${work}/files.nsh" "-DSETTINGS=${tops}/settings.txt" "-DPLUGIN_DIR=${CPACK_ZOLVAN_SETUP_PLUGIN_DIR}"
        "-DICON=${CPACK_ZOLVAN_ICON}" "-DOUTFILE=${setup}" "${CPACK_ZOLVAN_SETUP_SCRIPT}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make_setup: makensis failed (${result})")
endif()
file(REMOVE_RECURSE "${work}")
message(STATUS "make_setup: ${setup} generated.")
