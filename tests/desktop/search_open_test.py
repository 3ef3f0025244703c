"""A detail opened from a long list of search results, in the real program: the editor must show it
with no error in the page, and "Powrót" must bring the results back. Rows of the results left drawn
under the covered view measured 0 high, so ever more of them fitted on screen, until React stopped
at its limit of nested updates and emptied the page: a few hundred results were enough."""

import os
import unittest

from desktop_support import wait_until
from editor_support import DB, START_TIMEOUT, EditorDriving
from webdriver_client import DriverTestCase

AUTOMATION = os.environ["KELVO_AUTOMATION_EXECUTABLE"]
DETAILS = 3000
BODY = "Kolibry nad łąką."
# Every detail of one project, all found by one word.
SEED = ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
        " INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at)"
        " SELECT '00000000-0000-4000-8000-000000000000', NULL, 'Ogród', '', 1, 'active', ?2, ?2"
        " UNION ALL SELECT printf('00000000-0000-4000-9000-%012d', i),"
        " '00000000-0000-4000-8000-000000000000', 'Detal ' || i, ?3, i, 'active', ?2, ?2 FROM n")
RESULT = ("//*[contains(concat(' ', @class, ' '), ' search-result ')]"
          "[.//*[contains(@class, 'search-result-title')][normalize-space()='{}']]")
# Errors that reached the window; React reports there the one that empties the page.
WATCH_ERRORS = ("window.__pageErrors = [];"
                "window.addEventListener('error', (event) => window.__pageErrors.push(event.message));")


class SearchOpenTest(EditorDriving, DriverTestCase):
    def setUp(self):
        super().setUp()
        self.session = self.driver.new_session(AUTOMATION)
        self.addCleanup(self.session.delete)
        self.button(self.session, "Dodaj nowy")  # the page is up
        seeded = self.session.invoke("plugin:sql|execute", {
            "db": DB, "query": SEED, "values": [DETAILS, "2026-01-01T10:00:00.000Z", BODY]})
        self.assertIn("ok", seeded)
        self.session.reload(START_TIMEOUT)
        self.session.run(WATCH_ERRORS)

    def page_errors(self) -> list:
        return self.session.run("return window.__pageErrors;")

    def status(self) -> str:
        return self.session.run("return document.querySelector('.search-status')?.textContent ?? '';")

    def test_a_detail_opened_from_thousands_of_results_shows_and_powrot_goes_back_to_them(self):
        self.session.click(self.session.element("//button[@aria-label='Szukaj']", START_TIMEOUT))
        field = self.session.element("//input[@type='search']", START_TIMEOUT)
        self.session.type(field, "detal")
        self.assertTrue(wait_until(lambda: self.status() == f"Znaleziono: {DETAILS}", START_TIMEOUT),
                        self.status())
        self.session.double_click(self.session.element(RESULT.format("Detal 2"), START_TIMEOUT))

        opened = wait_until(lambda: self.page_errors() or self.session.run(
            "return document.querySelector('textarea[aria-label=\"Treść detalu\"]')?.value"
            " ?? null;"), START_TIMEOUT)
        self.assertEqual(self.page_errors(), [])
        self.assertEqual(opened, BODY)
        self.assertEqual(self.session.run(
            "return document.querySelector('input[aria-label=\"Tytuł detalu\"]').value;"), "Detal 2")

        self.session.click(self.button(self.session, "Powrót"))
        self.session.element(RESULT.format("Detal 2"), START_TIMEOUT)
        self.assertEqual(self.status(), f"Znaleziono: {DETAILS}")
        self.assertEqual(self.page_errors(), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
