; Runs packaging/windows/webview2_runtime.nsh's check alone, for installer_test.py: writes the
; WebView2 runtime version it finds (nothing when none) to the file named by /REPORT=.
; makensis -DKELVO_NSIS_DIR=<packaging/windows> -DKELVO_OUTFILE=<exe> webview2_runtime_probe.nsi
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${KELVO_OUTFILE}"

!include "FileFunc.nsh"
!include "${KELVO_NSIS_DIR}/webview2_runtime.nsh"

Section
  ${GetParameters} $1
  ${GetOptions} $1 "/REPORT=" $2
  Call KelvoWebView2RuntimeVersion
  Pop $0
  FileOpen $3 $2 w
  FileWrite $3 $0
  FileClose $3
SectionEnd
