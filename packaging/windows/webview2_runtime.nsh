; KelvoWebView2RuntimeVersion: pushes the version of the Microsoft Edge WebView2 Runtime installed
; for the machine or for this user, or "" when there is none. The runtime's updater records it as
; the value "pv" of its client key: under WOW6432Node on 64-bit Windows and without it on 32-bit
; Windows, in HKLM for a machine-wide runtime and in HKCU for a per-user one. An empty value or
; 0.0.0.0 is what a removed runtime leaves. Read in the installer's own (64-bit) registry view.
!include "LogicLib.nsh"

!define KELVO_WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

!macro KelvoReadWebView2Version ROOT KEY
  ${If} $0 == ""
    ReadRegStr $0 ${ROOT} "${KEY}" "pv"
    ${If} $0 == "0.0.0.0"
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
!macroend

Function KelvoWebView2RuntimeVersion
  Push $0
  StrCpy $0 ""
  !insertmacro KelvoReadWebView2Version HKLM "SOFTWARE\WOW6432Node\${KELVO_WEBVIEW2_CLIENT}"
  !insertmacro KelvoReadWebView2Version HKLM "SOFTWARE\${KELVO_WEBVIEW2_CLIENT}"
  !insertmacro KelvoReadWebView2Version HKCU "Software\WOW6432Node\${KELVO_WEBVIEW2_CLIENT}"
  !insertmacro KelvoReadWebView2Version HKCU "Software\${KELVO_WEBVIEW2_CLIENT}"
  Exch $0
FunctionEnd
