# The Linux release (cpack in the build folder): a tarball unpacked into any
# folder and run from there, holding the launcher, the emulator of
# tools/build-dosbox-linux, the settings file, the read-mes, the licences, the
# icon with its .desktop file and the script that adds it to the desktop's
# menu, and the empty game folders the launcher copies the CD into. The
# sources of all of it go in a second tarball of the same cpack run.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-dosbox-linux --where
    OUTPUT_VARIABLE ZOLVAN_LINUX_DOSBOX_BUILD OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/build-dosbox-linux)
if(NOT EXISTS ${ZOLVAN_LINUX_DOSBOX_BUILD}/dosbox)
    message(WARNING "No emulator in ${ZOLVAN_LINUX_DOSBOX_BUILD}: run tools/build-dosbox-linux")
endif()

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME players)
install(TARGETS zolvan RUNTIME DESTINATION Zolvan)
# zolvan.desktop too: KDE opens an entry outside the menus' folders without
# asking only when it is executable.
install(PROGRAMS ${ZOLVAN_LINUX_DOSBOX_BUILD}/dosbox packaging/linux/desktop-menu packaging/linux/zolvan.desktop
    DESTINATION Zolvan)
install(FILES packaging/linux/README.txt packaging/linux/LISEZMOI.txt packaging/linux/LIESMICH.txt
    packaging/linux/settings.txt LICENSE.txt resources/zolvan.png DESTINATION Zolvan)
install(DIRECTORY ${ZOLVAN_LINUX_DOSBOX_BUILD}/licenses/ DESTINATION Zolvan)
# FLTK, linked into zolvan: its licence (tools/build-fltk).
install(FILES ${ZOLVAN_FLTK_BUILD}/COPYING DESTINATION Zolvan RENAME FLTK-COPYING.txt)
include(cmake/staging-folders.cmake)
foreach(folder IN LISTS zolvan_staging_folders)
    install(DIRECTORY DESTINATION Zolvan/${folder})
endforeach()
# The source of all of it: the launcher's (this tree, as its repository holds
# it), the emulator's exact source archives, and FLTK's, which zolvan links.
set(source_folder Zolvan-1.00-linux-source)
foreach(entry CMakeLists.txt CMakePresets.json LICENSE.txt README.md)
    install(FILES ${entry} DESTINATION ${source_folder}/launcher COMPONENT source)
endforeach()
foreach(folder base cmake disc docs emulator launch linux packaging resources sound staging tests tools windows)
    install(DIRECTORY ${folder} DESTINATION ${source_folder}/launcher COMPONENT source
        PATTERN __pycache__ EXCLUDE)
endforeach()
install(DIRECTORY ${ZOLVAN_LINUX_DOSBOX_BUILD}/source/ DESTINATION ${source_folder}/emulator COMPONENT source)
install(DIRECTORY ${ZOLVAN_FLTK_BUILD}/source/ DESTINATION ${source_folder}/fltk COMPONENT source)
install(PROGRAMS tools/build-fltk DESTINATION ${source_folder}/fltk COMPONENT source)

set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME Zolvan)
set(CPACK_PACKAGE_VERSION 1.00)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL players source)
set(CPACK_ARCHIVE_PLAYERS_FILE_NAME Zolvan-1.00-linux-x86_64)
set(CPACK_ARCHIVE_SOURCE_FILE_NAME ${source_folder})
include(CPack)
