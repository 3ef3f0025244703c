"""The Windows program's resources in a built executable (kelvo-resources-check.exe): the manifest
and the icon as the file holds them (wrestool and icotool, from Debian's icoutils), and the manifest
and version information as Windows reads them under Wine (the program prints what the system made
of them)."""

import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

WINE = os.environ["KELVO_WINE"]
WINEPREFIX = os.environ["WINEPREFIX"]  # scripts/test-windows' prefix, never the user's own
PROGRAM = os.environ["KELVO_RESOURCES_CHECK"]
PRODUCT_NAME = os.environ["KELVO_PRODUCT_NAME"]
VERSION = os.environ["KELVO_VERSION"]
FILE_VERSION = os.environ["KELVO_FILE_VERSION"]

RT_GROUP_ICON = 14
RT_MANIFEST = 24
NAMESPACES = {
    "asm": "urn:schemas-microsoft-com:asm.v1",
    "asm3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
    "ws2019": "http://schemas.microsoft.com/SMI/2019/WindowsSettings",
}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def resource(kind: int, raw: bool) -> bytes:
    """The program's resource of that type, as it is or (an icon group) made into an .ico file."""
    return subprocess.run(["wrestool", "--extract", f"--type={kind}", PROGRAM]
                          + (["--raw"] if raw else []), capture_output=True, check=True).stdout


class ResourcesInTheFileTest(unittest.TestCase):
    def test_icon_holds_every_size_windows_asks_for_in_full_colour(self):
        with tempfile.TemporaryDirectory() as scratch:
            icon = Path(scratch) / "kelvo.ico"
            icon.write_bytes(resource(RT_GROUP_ICON, raw=False))
            listed = subprocess.run(["icotool", "--list", str(icon)], capture_output=True,
                                    check=True, text=True).stdout
        images = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listed)
        self.assertEqual(sorted((int(w), int(h), int(d)) for w, h, d in images),
                         [(size, size, 32) for size in (16, 24, 32, 48, 64, 256)])

    def test_manifest_asks_for_per_monitor_dpi_utf8_common_controls_6_and_no_elevation(self):
        manifest = ElementTree.fromstring(resource(RT_MANIFEST, raw=True))
        settings = manifest.find("asm3:application/asm3:windowsSettings", NAMESPACES)
        self.assertIsNotNone(settings)
        self.assertEqual(settings.findtext("ws2016:dpiAwareness", namespaces=NAMESPACES),
                         "PerMonitorV2")
        # Windows before 10 1607 reads only the older element.
        self.assertEqual(settings.findtext("ws2005:dpiAware", namespaces=NAMESPACES), "true/pm")
        self.assertEqual(settings.findtext("ws2019:activeCodePage", namespaces=NAMESPACES), "UTF-8")

        dependency = manifest.find("asm:dependency/asm:dependentAssembly/asm:assemblyIdentity",
                                   NAMESPACES)
        self.assertIsNotNone(dependency)
        self.assertEqual((dependency.get("name"), dependency.get("version")),
                         ("Microsoft.Windows.Common-Controls", "6.0.0.0"))

        supported = [entry.get("Id") for entry in
                     manifest.findall("compat:compatibility/compat:application/compat:supportedOS",
                                      NAMESPACES)]
        self.assertEqual(supported, [WINDOWS_10])
        level = manifest.find("asm3:trustInfo/asm3:security/asm3:requestedPrivileges/"
                              "asm3:requestedExecutionLevel", NAMESPACES)
        self.assertIsNotNone(level)
        self.assertEqual(level.get("level"), "asInvoker")


class ResourcesAsWindowsReadsThemTest(unittest.TestCase):
    def test_windows_applies_the_manifest_and_reads_the_version(self):
        run = subprocess.run([WINE, PROGRAM], capture_output=True, text=True, check=True,
                             env=dict(os.environ, WINEDEBUG="-all"))
        facts = dict(line.split(": ", 1) for line in run.stdout.splitlines())

        controls = facts.pop("common controls")
        self.assertRegex(controls, r'^Microsoft\.Windows\.Common-Controls,.*version="6\.')
        self.assertEqual(facts, {
            "active code page": "65001",  # UTF-8
            "product name": PRODUCT_NAME,
            "product version": VERSION,
            "file version": FILE_VERSION,
        })


if __name__ == "__main__":
    unittest.main()
