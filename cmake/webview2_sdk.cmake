# The WebView2 SDK for the Windows program, restored at a pinned version by scripts/fetch-webview2
# into the build tree (nothing of it is committed). Gives webview2::headers (WebView2.h, with the
# pieces that mingw-w64's headers lack from src/platform/windows/sdk_compat) and
# KELVO_WEBVIEW2_LOADER_DLL, the x64 WebView2Loader.dll that ships beside the program and is loaded
# at run time: the package's WebView2LoaderStatic.lib is built for MSVC and does not link with
# mingw-w64.
set(webview2_sdk_dir "${CMAKE_BINARY_DIR}/webview2-sdk")
execute_process(
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-webview2" "${webview2_sdk_dir}"
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "cannot restore the WebView2 SDK (scripts/fetch-webview2)")
endif()
# A new pin restores the package again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${PROJECT_SOURCE_DIR}/scripts/fetch-webview2")

add_library(webview2::headers INTERFACE IMPORTED)
target_include_directories(webview2::headers SYSTEM INTERFACE
  "${webview2_sdk_dir}/native/include" "${PROJECT_SOURCE_DIR}/src/platform/windows/sdk_compat")
set(KELVO_WEBVIEW2_LOADER_DLL "${webview2_sdk_dir}/native/x64/WebView2Loader.dll")
