; Kelvo's Windows installer: a per-user install that needs no administrator, into
; LocalAppData\Programs\Kelvo, with a Start-menu entry and an uninstaller registered for the user.
; Neither touches the user's notes (RoamingAppData\com.kelvo.notes) or the web view's profile
; (LocalAppData\com.kelvo.notes). packaging/windows/CMakeLists.txt runs makensis with:
;   KELVO_PRODUCT_NAME, KELVO_APP_ID, KELVO_VERSION and KELVO_FILE_VERSION (four numbers);
;   KELVO_PROGRAM_FILES, an .nsh whose macros KelvoInstallProgramFiles and KelvoRemoveProgramFiles
;   name the program's files, and KELVO_PROGRAM, the one among them that the Start-menu entry starts;
;   KELVO_ICON and KELVO_OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "webview2_runtime.nsh"
!include "${KELVO_PROGRAM_FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KELVO_APP_ID}"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${KELVO_PRODUCT_NAME}.lnk"

Name "${KELVO_PRODUCT_NAME}"
OutFile "${KELVO_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kelvo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${KELVO_PRODUCT_NAME} ${KELVO_VERSION}"

!define MUI_ICON "${KELVO_ICON}"
!define MUI_UNICON "${KELVO_ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Notatki i ustawienia ${KELVO_PRODUCT_NAME} zostaną na komputerze."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

VIProductVersion "${KELVO_FILE_VERSION}"
VIFileVersion "${KELVO_FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductName" "${KELVO_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_POLISH} "ProductVersion" "${KELVO_VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileDescription" "Instalator ${KELVO_PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_POLISH} "FileVersion" "${KELVO_VERSION}"
VIAddVersionKey /LANG=${LANG_POLISH} "CompanyName" "Kelvo"
VIAddVersionKey /LANG=${LANG_POLISH} "LegalCopyright" "© 2026 Kelvo"

Section
  SetOutPath "$INSTDIR"
  !insertmacro KelvoInstallProgramFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${KELVO_PROGRAM}" "" "$INSTDIR\${KELVO_PROGRAM}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${KELVO_PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${KELVO_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelvo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${KELVO_PROGRAM},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The program is in place either way; without the runtime it cannot show its window.
  Call KelvoWebView2RuntimeVersion
  Pop $0
  ${If} $0 == ""
    MessageBox MB_OK|MB_ICONINFORMATION \
      "${KELVO_PRODUCT_NAME} wyświetla swoje okno za pomocą środowiska Microsoft Edge WebView2 \
Runtime, którego nie znaleziono na tym komputerze.$\r$\n$\r$\nAby je zainstalować, otwórz w \
przeglądarce stronę https://developer.microsoft.com/microsoft-edge/webview2/, pobierz \
„Evergreen Bootstrapper” i uruchom pobrany plik. Potem uruchom ${KELVO_PRODUCT_NAME} z menu Start." \
      /SD IDOK
  ${EndIf}
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !insertmacro KelvoRemoveProgramFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: whatever else the user put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
