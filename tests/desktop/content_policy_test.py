"""The real program's page reaches nothing outside its own origin. With a local HTTP server that
records every connection, each way a script in the page could reach a server, run another script
or leave through a form is refused (by the page's Content-Security-Policy, sent by the asset scheme,
and behind it the web view's filter of outside requests), and the server records nothing; while the
page's own script, style sheet, fonts, logo and the shell's start scripts all work."""

import http.server
import os
import threading
import unittest
import urllib.request

from editor_support import EditorDriving
from webdriver_client import DriverTestCase

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]


class RecordingServer(http.server.ThreadingHTTPServer):
    """Answers every request with 200 and notes each connection and request line."""

    daemon_threads = True

    def __init__(self):
        self.seen = []
        self.lock = threading.Lock()

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(handler):
                with self.lock:
                    self.seen.append(f"{handler.command} {handler.path}")
                handler.send_response(200)
                handler.send_header("Access-Control-Allow-Origin", "*")
                handler.send_header("Content-Length", "0")
                handler.end_headers()

            do_GET = do_POST = do_HEAD = do_OPTIONS = answer

            def log_message(handler, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)

    def verify_request(self, request, client_address):
        with self.lock:
            self.seen.append("connection")
        return True

    def origin(self) -> str:
        return f"http://127.0.0.1:{self.server_address[1]}"

    def record(self) -> list:
        with self.lock:
            return list(self.seen)


# Each attempt runs in the page as the body of an async function with `origin` (the server's) and
# answers what happened; a refused attempt answers "refused". A beacon has no answer to see, so the
# server's record alone judges it (it goes first, so that it has the others' time to arrive).
ATTEMPTS = {
    "beacon": "navigator.sendBeacon(origin + '/beacon', 'x'); return 'refused';",
    "fetch": "try { await fetch(origin + '/fetch'); return 'reached'; }"
             " catch { return 'refused'; }",
    "xhr": "return await new Promise((done) => { const request = new XMLHttpRequest();"
           " request.onload = () => done('reached'); request.onerror = () => done('refused');"
           " request.open('GET', origin + '/xhr'); request.send(); });",
    "image": "return await new Promise((done) => { const image = new Image();"
             " image.onload = () => done('reached'); image.onerror = () => done('refused');"
             " image.src = origin + '/image.png'; });",
    "websocket": "return await new Promise((done) => { let socket;"
                 " try { socket = new WebSocket(origin.replace('http', 'ws') + '/socket'); }"
                 " catch { done('refused'); return; }"
                 " socket.onopen = () => done('reached'); socket.onerror = () => done('refused');"
                 " });",
    "event_source": "return await new Promise((done) => { let source;"
                    " try { source = new EventSource(origin + '/events'); }"
                    " catch { done('refused'); return; }"
                    " source.onopen = () => done('reached');"
                    " source.onerror = () => { source.close(); done('refused'); }; });",
    "module_import": "try { await import(origin + '/module.js'); return 'reached'; }"
                     " catch { return 'refused'; }",
    "style_sheet": "return await new Promise((done) => {"
                   " const link = document.createElement('link');"
                   " link.rel = 'stylesheet'; link.href = origin + '/sheet.css';"
                   " link.onload = () => done('reached'); link.onerror = () => done('refused');"
                   " document.head.append(link); });",
    "background_image": "const box = document.createElement('div');"
                        " box.style.backgroundImage = `url(${origin}/background.png)`;"
                        " document.body.append(box); getComputedStyle(box).backgroundImage;"
                        " await new Promise((done) => setTimeout(done, 500)); box.remove();"
                        " return 'refused';",
    # A refused frame may never fire its load event.
    "frame": "return await new Promise((done) => { const frame = document.createElement('iframe');"
             " const settle = (outcome) => { frame.remove(); done(outcome); };"
             " frame.src = origin + '/frame.html'; frame.onload = () => {"
             " let text = null; try { text = frame.contentDocument.URL; } catch {}"
             " settle(text === origin + '/frame.html' ? 'reached' : 'refused'); };"
             " setTimeout(() => settle('refused'), 2000); document.body.append(frame); });",
    "form": "const form = document.createElement('form'); form.method = 'post';"
            " form.action = origin + '/form'; document.body.append(form); form.submit();"
            " await new Promise((done) => setTimeout(done, 500)); form.remove();"
            " return location.href === 'kelvo://main/index.html' ? 'refused' : 'left';",
    "inline_script": "const script = document.createElement('script');"
                     " script.textContent = 'window.inlineRan = true;';"
                     " document.body.append(script); script.remove();"
                     " return window.inlineRan === true ? 'ran' : 'refused';",
    "inline_handler": "return await new Promise((done) => {"
                      " document.body.insertAdjacentHTML('beforeend', '<img id=handlerProbe"
                      " src=kelvo://main/nothing onerror=\"window.handlerRan = true\">');"
                      " setTimeout(() => { handlerProbe.remove();"
                      " done(window.handlerRan === true ? 'ran' : 'refused'); }, 500); });",
    "eval": "try { eval('1 + 1'); return 'ran'; } catch { return 'refused'; }",
    "function_constructor": "try { new Function('return 1')(); return 'ran'; }"
                            " catch { return 'refused'; }",
}


class ContentPolicyTest(EditorDriving, DriverTestCase):
    def setUp(self):
        super().setUp()
        self.server = RecordingServer()
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.button(self.session, "Dodaj nowy")  # the page is up

    def attempt(self, body: str) -> str:
        return self.session.run_async(
            f"(async (origin) => {{ {body} }})(arguments[0])"
            ".then(done, (error) => done(`threw ${error}`));", self.server.origin())

    def test_every_way_out_of_the_page_is_refused_and_reaches_no_server(self):
        # The server records what reaches it: a request of the test's own shows up.
        urllib.request.urlopen(self.server.origin() + "/control", timeout=10).close()
        self.assertEqual(self.server.record(), ["connection", "GET /control"])

        for name, body in ATTEMPTS.items():
            with self.subTest(name):
                self.assertEqual(self.attempt(body), "refused")
        self.assertEqual(self.session.get("url"), "kelvo://main/index.html")
        self.assertEqual(self.server.record(), ["connection", "GET /control"])

    def test_the_page_and_the_shells_start_scripts_work_under_the_policy(self):
        # The start scripts are the engine's user scripts, which the policy does not govern.
        self.assertEqual(self.session.run(
            "return [typeof window.__KELVO_HOST__.invoke,"
            " /\\[native code\\]/.test(String(window.alert))];"), ["function", False])
        self.assertEqual(self.session.invoke("plugin:sql|select", {
            "db": "sqlite:kelvo.db", "query": "SELECT 1 AS one", "values": []}),
            {"ok": [{"one": 1}]})
        # The page's own files: its style sheet is applied, its fonts (inlined as data: URLs) and
        # its logo loaded.
        self.assertEqual(self.session.run_async(
            "document.fonts.ready.then(() => done({"
            " rules: document.styleSheets[0].cssRules.length > 0,"
            " header: getComputedStyle(document.querySelector('.logo-image')).display,"
            " logo: document.querySelector('.logo-image').naturalWidth > 0,"
            " fonts: [...document.fonts].filter((font) => font.status === 'loaded').length > 0,"
            " inter: document.fonts.check('16px Inter') }));"),
            {"rules": True, "header": "block", "logo": True, "fonts": True, "inter": True})

    def test_using_the_page_breaks_no_rule_of_the_policy(self):
        self.seed_detail(self.session)
        self.session.run("window.violations = [];"
                         "document.addEventListener('securitypolicyviolation', (event) =>"
                         " violations.push(`${event.violatedDirective} ${event.blockedURI}`));")
        body = self.open_detail(self.session)
        self.session.driver.call("POST", f"{self.session.path}/element/{body}/value",
                                 {"text": "Szyba w oknie"})
        self.button(self.session, "Powrót")
        self.assertEqual(self.session.run("return window.violations;"), [])
        # A violation of the test's own does show up.
        self.assertEqual(self.attempt(ATTEMPTS["inline_script"]), "refused")
        self.assertEqual(self.session.run(
            "return violations.map((violation) => violation.split(' ')[0]);"),
            ["script-src-elem"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
