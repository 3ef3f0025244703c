/* Built as WebView2Loader.dll into a folder of its own: a DLL by the loader's name that lacks its
   entry point, for WebView2Loader's test. */
int kelvo_not_a_webview2_loader(void) { return 0; }
