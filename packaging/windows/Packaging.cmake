# What the Windows install holds, and the NSIS installer and portable ZIP
# made from it (cpack -G NSIS / ZIP in a build of the "windows" preset):
# the program, the Qt DLLs and the plugins it loads, the compiler's runtime
# DLLs, and the sample registry INI and the licence in doc/. The installer
# adds a Start menu entry with the program's icon and an uninstaller listed
# in Add/Remove Programs; it writes nothing for the host.
install(TARGETS DIZaRuvi RUNTIME DESTINATION .)
foreach(module Core Gui Widgets PrintSupport)
  install(FILES "${DIZARUVI_WINDOWS_QT_DIR}/bin/Qt6${module}.dll" DESTINATION .)
endforeach()
install(FILES ${DZ_MINGW_RUNTIME_DLLS} DESTINATION .)
# The window system's plugin and the native style; printing needs no plugin
# of its own here (Qt's print support holds the Windows printer code).
install(FILES "${DIZARUVI_WINDOWS_QT_DIR}/plugins/platforms/qwindows.dll" DESTINATION platforms)
install(FILES "${DIZARUVI_WINDOWS_QT_DIR}/plugins/styles/qwindowsvistastyle.dll" DESTINATION styles)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/registry.ini DESTINATION doc)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION doc RENAME copyright.txt)

set(CPACK_PACKAGE_NAME DIZaRuvi)
set(CPACK_PACKAGE_VENDOR "DIZaRuvi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QUARTZ equation editor for the Tally line-size equation deck")
set(CPACK_PACKAGE_INSTALL_DIRECTORY DIZaRuvi)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY DIZaRuvi)
set(CPACK_PACKAGE_EXECUTABLES DIZaRuvi "QUARTZ Equation Editor")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/copyright.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright.txt COPYONLY)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_NSIS_PACKAGE_NAME DIZaRuvi)
set(CPACK_NSIS_DISPLAY_NAME "DIZaRuvi ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/DIZaRuvi.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/DIZaRuvi.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME DIZaRuvi.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)

# CMake's own installer script, with the one line Debian's makensis needs to
# make a 64-bit installer (it makes a 32-bit one otherwise, which a 64-bit
# only Wine cannot run): "Target amd64-unicode", at the top, after the
# template's first line (its byte-order mark and a comment).
file(READ "${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in" dz_nsis_template)
string(FIND "${dz_nsis_template}" "\n" dz_first_line_end)
if(dz_first_line_end LESS 0)
  message(FATAL_ERROR "CPack's NSIS template has no lines")
endif()
math(EXPR dz_first_line_end "${dz_first_line_end} + 1")
string(SUBSTRING "${dz_nsis_template}" 0 ${dz_first_line_end} dz_first_line)
string(SUBSTRING "${dz_nsis_template}" ${dz_first_line_end} -1 dz_rest)
set(dz_nsis_template "${dz_first_line}Target amd64-unicode\n${dz_rest}")
set(dz_nsis_folder ${CMAKE_CURRENT_BINARY_DIR}/nsis-template)
file(WRITE ${dz_nsis_folder}/NSIS.template.in "${dz_nsis_template}")
list(PREPEND CMAKE_MODULE_PATH ${dz_nsis_folder})
include(CPack)
