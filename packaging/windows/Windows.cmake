# The Windows programs in one folder, as the installer and the zip hold it:
# the programs, the Qt libraries and the plugins they load (the platform,
# the style, SVG and ICO images, SVG icons), the compiler's runtime, a
# qt.conf that keeps Qt to that folder, the licence and the README.
find_package(Qt6 REQUIRED COMPONENTS Svg)
set(qt_bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

install(TARGETS travenor travenor-demo travenor-cli RUNTIME DESTINATION .)
foreach(module Core Gui Widgets PrintSupport SerialPort Svg)
  install(FILES ${qt_bin}/Qt6${module}.dll DESTINATION .)
endforeach()
install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${qt_plugins}/imageformats/qsvg.dll ${qt_plugins}/imageformats/qico.dll
  DESTINATION imageformats)
install(FILES ${qt_plugins}/iconengines/qsvgicon.dll DESTINATION iconengines)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${runtime_path}")
    message(FATAL_ERROR "the compiler's ${runtime} is not to be found")
  endif()
  install(FILES ${runtime_path} DESTINATION .)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES README.md DESTINATION .)
# What is shipped carries no debug data: the compiler's libstdc++ alone is
# 23.7 MB with it and under 2 MB without. Last, once everything is in place.
install(CODE "
  file(GLOB_RECURSE shipped \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
  foreach(binary IN LISTS shipped)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${binary}\"
      RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"could not strip \${binary}\")
    endif()
  endforeach()
")

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Travenor)
set(CPACK_PACKAGE_FILE_NAME travenor-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_EXECUTABLES travenor Travenor travenor-demo "Travenor demo")
# The programs sit in the installation folder itself, not in a bin folder
# below it: the Start-menu entries must lead there.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Travenor)
set(CPACK_NSIS_DISPLAY_NAME Travenor)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/travenor.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/travenor.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME travenor.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit setup program for a 64-bit program: one that runs where no 32-bit
# subsystem is (a Wine without it included).
# The setup program's own version information, for Explorer and the
# download's properties.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include FileFunc.nsh
VIProductVersion ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
VIAddVersionKey ProductName Travenor
VIAddVersionKey FileDescription \"Travenor setup\"
VIAddVersionKey FileVersion ${PROJECT_VERSION}
VIAddVersionKey ProductVersion ${PROJECT_VERSION}
VIAddVersionKey CompanyName \"${CPACK_PACKAGE_VENDOR}\"
VIAddVersionKey LegalCopyright \"MIT licence, see LICENSE\"")
# The uninstall entry says where the programs are and how much they take,
# and the uninstaller leaves no empty key of the vendor's behind.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Travenor)
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Travenor")
# NoModify and NoRepair are numbers, as Windows reads them (the template
# writes them as text); a silent uninstall is named for the tools that use one.
# Both programs start by name from Run and from a terminal (App Paths), and
# the window program is offered under Open with for the files it opens,
# never taking a type over. The key is the current user's, or the machine's
# for an installation for all users (SHCTX).
set(app_paths "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths")
set(application "Software\\Classes\\Applications\\travenor.exe")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX \"${uninstall_key}\" InstallLocation \"$INSTDIR\"
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  IntFmt $0 \"0x%08X\" $0
  WriteRegDWORD SHCTX \"${uninstall_key}\" EstimatedSize \"$0\"
  WriteRegDWORD SHCTX \"${uninstall_key}\" NoModify 1
  WriteRegDWORD SHCTX \"${uninstall_key}\" NoRepair 1
  WriteRegStr SHCTX \"${uninstall_key}\" QuietUninstallString '\"$INSTDIR\\Uninstall.exe\" /S'
  WriteRegStr SHCTX \"${app_paths}\\travenor.exe\" \"\" \"$INSTDIR\\travenor.exe\"
  WriteRegStr SHCTX \"${app_paths}\\travenor.exe\" Path \"$INSTDIR\"
  WriteRegStr SHCTX \"${app_paths}\\travenor-cli.exe\" \"\" \"$INSTDIR\\travenor-cli.exe\"
  WriteRegStr SHCTX \"${app_paths}\\travenor-cli.exe\" Path \"$INSTDIR\"
  WriteRegStr SHCTX \"${application}\" FriendlyAppName Travenor
  WriteRegStr SHCTX \"${application}\\shell\\open\\command\" \"\" '\"$INSTDIR\\travenor.exe\" \"%1\"'
  WriteRegStr SHCTX \"${application}\\SupportedTypes\" .txt \"\"
  WriteRegStr SHCTX \"${application}\\SupportedTypes\" .doc \"\"
  WriteRegStr SHCTX \"${application}\\SupportedTypes\" .csv \"\"
  WriteRegStr SHCTX \"${application}\\SupportedTypes\" .json \"\"")
# The user's own settings (the report's remembered fields) go only when the
# user says so; a silent uninstall keeps them.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\Travenor\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  DeleteRegKey SHCTX \"${app_paths}\\travenor.exe\"
  DeleteRegKey SHCTX \"${app_paths}\\travenor-cli.exe\"
  DeleteRegKey SHCTX \"${application}\"
  MessageBox MB_YESNO|MB_ICONQUESTION \"Remove your Travenor settings too (the report's remembered fields)?\" /SD IDNO IDNO keep_settings
  DeleteRegKey HKCU \"Software\\Travenor\"
  keep_settings:")
# Installed for the current user without administrator rights (in the
# user's own programs folder), or for all users when the setup program runs
# as administrator: the stock template asks for an administrator always and
# puts a user's installation in Documents.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
foreach(change
    "RequestExecutionLevel admin=>RequestExecutionLevel user"
    "$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@=>$LOCALAPPDATA\\Programs\\@CPACK_PACKAGE_INSTALL_DIRECTORY@")
  string(REPLACE "=>" ";" change "${change}")
  list(GET change 0 from)
  list(GET change 1 to)
  string(FIND "${nsis_template}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "CPack's NSIS template has no '${from}' to change")
  endif()
  string(REPLACE "${from}" "${to}" nsis_template "${nsis_template}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/nsis/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_BINARY_DIR}/nsis)
# The last page can start the program.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN travenor.exe)
# The setup program is named as such; the zip keeps the plain name.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageNames.cmake)
