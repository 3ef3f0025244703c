#!/usr/bin/env python3
"""Writes, from the SDK's WebView2.h, a class Unimplemented<Interface> for each interface named on
the command line: it derives from the interface and answers every method of the interface and of
its bases (IUnknown aside) with E_NOTIMPL. The WebView2 test doubles derive from these and
implement only what the shell calls, so a new SDK's methods need no change of the doubles.

usage: make_webview2_unimplemented.py WebView2.h OUTPUT INTERFACE...
"""
import re
import sys

DECLARATION = re.compile(
    r"MIDL_INTERFACE\(\"[^\"]+\"\)\s*(\w+)\s*:\s*public\s+(\w+)\s*\{\s*public:(.*?)\n    \};",
    re.S)
METHOD = re.compile(r"virtual\s+(?:/\*.*?\*/\s*)?(HRESULT\s+STDMETHODCALLTYPE\s+\w+\s*\(.*?\))\s*=\s*0;",
                    re.S)
COMMENT = re.compile(r"/\*.*?\*/", re.S)


def main():
    header, output, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(header, encoding="utf-8") as source:
        text = source.read()
    interfaces = {}
    for match in DECLARATION.finditer(text):
        methods = [" ".join(COMMENT.sub("", m).split()) for m in METHOD.findall(match.group(3))]
        interfaces[match.group(1)] = (match.group(2), methods)
    lines = ["// Made by make_webview2_unimplemented.py from the SDK's WebView2.h; not edited.",
             "#pragma once", "", "#include <WebView2.h>", "", "namespace kelvo::win32::testing {",
             "", "template <class Interface>", "class Unimplemented;", ""]
    for name in names:
        if name not in interfaces:
            sys.exit(f"WebView2.h declares no interface {name}")
        chain, base = [], name
        while base in interfaces:
            chain.append(base)
            base = interfaces[base][0]
        lines += ["template <>", f"class Unimplemented<{name}> : public {name} {{", " public:"]
        for interface in reversed(chain):
            for method in interfaces[interface][1]:
                lines.append(f"  {method} override {{ return E_NOTIMPL; }}")
        lines += ["};", ""]
    lines += ["}  // namespace kelvo::win32::testing", ""]
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
