// The user always learns how their work stands: a save that failed says so and is tried again, the
// editor says "Zapisano" only when everything typed is stored, and work that waits on a database held
// by another process shows that it is under way, with its progress where the flow knows it.
import { writeFile } from "node:fs/promises";
import path from "node:path";

import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";

import { startKelvo, type Kelvo } from "../testing/kelvo";
import { boxOf, isInside } from "./geometry";
import { holdDatabaseLock } from "./held-lock";
import { execute, noteByTitle, seedProjects } from "./project-seed";
import { screenshotBothSizes } from "./screenshots";

const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
const body = (page: Page) => page.getByRole("textbox", { name: "Treść detalu" });
const status = (page: Page) => page.locator(".save-status").innerText();

async function startInEditor(): Promise<Kelvo> {
  const kelvo = await startKelvo();
  const { page } = kelvo;
  await seedProjects(kelvo, [{ title: "Dom", details: ["Okna"] }]);
  await button(page, "Dom").click();
  await button(page, "Okna").dblclick();
  await body(page).waitFor();
  return kelvo;
}

/** Refuses every update of a note whose body matches `pattern`, on the page's own connection. */
const refuseBodies = (kelvo: Kelvo, pattern: string) =>
  execute(
    kelvo,
    `CREATE TEMP TRIGGER refuse_body BEFORE UPDATE ON notes WHEN NEW.body LIKE '${pattern}'
     BEGIN SELECT RAISE(ABORT, 'update refused'); END`,
  );

describe("the editor's save status", () => {
  test("a failed save says so beside the status, keeps the text and the user, and is tried again on its own", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    await refuseBodies(kelvo, "%");
    await body(page).pressSequentially("Uszczelki");
    await expect.poll(() => status(page)).toBe("Nie zapisano");
    const note = page.locator(".save-note");
    expect(await note.innerText()).toBe("Kolejna próba za kilka sekund.");
    expect(isInside(await boxOf(note), await boxOf(page.locator(".editor-toolbar")))).toBe(true);
    expect(await page.getByRole("alert").innerText()).toBe("Nie udało się zapisać zmian.");
    await screenshotBothSizes(kelvo, "editor-save-failed");

    await button(page, "Powrót").click();
    await expect.poll(() => status(page)).toBe("Nie zapisano");
    expect(await body(page).inputValue()).toBe("Uszczelki");

    // Nothing more is typed: the retry alone stores the text once the database takes it.
    await execute(kelvo, "DROP TRIGGER refuse_body");
    await expect.poll(() => status(page), { timeout: 20_000 }).toBe("Zapisano");
    expect((await noteByTitle(kelvo, "Okna")).body).toBe("Uszczelki");
    expect(await note.count()).toBe(0);
  });

  test("Zapisano is not shown while text typed during an earlier save is not stored", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    // The second save, of the whole text, fails; the first, of its start, succeeds.
    await refuseBodies(kelvo, "%def");
    const release = await holdDatabaseLock(kelvo);
    await body(page).pressSequentially("abc");
    await page.waitForTimeout(800);
    await body(page).pressSequentially("def");
    await page.waitForTimeout(800);
    await release();
    await expect.poll(async () => (await noteByTitle(kelvo, "Okna")).body).toBe("abc");
    await expect.poll(() => status(page)).toBe("Nie zapisano");
    expect(await body(page).inputValue()).toBe("abcdef");
  });

  test("a close that cannot save is refused once and the user is told; a second close goes ahead", async () => {
    const kelvo = await startInEditor();
    const { page } = kelvo;
    await refuseBodies(kelvo, "%");
    await body(page).pressSequentially("Uszczelki");
    await expect.poll(() => status(page)).toBe("Nie zapisano");
    const answers = await page.evaluate(async () => {
      const beforeClose = window.__KELVO_BEFORE_CLOSE__;
      return beforeClose === undefined ? [] : [await beforeClose(), await beforeClose()];
    });
    expect(answers).toEqual([false, true]);
    expect(await page.locator(".save-note").innerText()).toBe(
      "Zmiany nie są zapisane. Zamknij okno ponownie, aby je porzucić.",
    );
  });
});

describe("slow work", () => {
  test("an action waiting on a database held elsewhere shows that it is working", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    await button(page, "Dodaj nowy").waitFor();
    const release = await holdDatabaseLock(kelvo);
    await button(page, "Dodaj nowy").click();
    await page.keyboard.type("Czeka na bazę");
    await page.keyboard.press("Enter");
    const working = page.locator(".work-status");
    await expect.poll(() => working.innerText()).toBe("Proszę czekać...");
    expect(await page.locator(".app-shell").evaluate((shell) => getComputedStyle(shell).cursor)).toBe(
      "progress",
    );
    await screenshotBothSizes(kelvo, "projects-working");
    await release();
    await button(page, "Czeka na bazę").waitFor();
    await expect.poll(() => working.innerText()).toBe("");
    expect(await page.locator(".app-shell").evaluate((shell) => getComputedStyle(shell).cursor)).toBe("auto");
  });

  test("a merge chosen from the menu shows that it is working at once, not after the delay", async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    const file = path.join(kelvo.host.dataHome, "..", "maly.kelvo");
    await writeFile(file, exchangeFile(10));
    await kelvo.host.queueDialogs([file]);
    // With the page's clock stopped, no delay can run out: only work marked long shows at once.
    await page.clock.install();
    await page.reload();
    await button(page, "Dodaj nowy").waitFor();
    await page.clock.pauseAt(Date.now() + 1000);
    const release = await holdDatabaseLock(kelvo);
    await button(page, "Menu").click();
    await button(page, "Importuj i scal dane").click();
    const working = page.locator(".work-status");
    await expect.poll(() => working.innerText()).toBe("Proszę czekać...");
    await release();
    await page.clock.resume();
    await expect.poll(async () => (await kelvo.host.dialogLog()).length).toBe(2);
  });

  test("a merge shows how many records of the file the host has done", { timeout: 120_000 }, async () => {
    const kelvo = await startKelvo();
    const { page } = kelvo;
    const file = path.join(kelvo.host.dataHome, "..", "duzy.kelvo");
    await writeFile(file, exchangeFile(1200));
    await kelvo.host.queueDialogs([file]);
    await button(page, "Dodaj nowy").waitFor();
    const shown: string[] = [];
    await page.exposeFunction("recordWork", (text: string) => shown.push(text));
    await page.evaluate(() => {
      const target = document.querySelector(".work-status");
      if (target === null) throw new Error("no work status");
      const record = (window as unknown as { recordWork: (text: string) => void }).recordWork;
      new MutationObserver(() => record(target.textContent ?? "")).observe(target, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    const release = await holdDatabaseLock(kelvo);
    await button(page, "Menu").click();
    await button(page, "Importuj i scal dane").click();
    // The host's merge has begun and waits for the database another program holds: nothing done yet.
    await expect.poll(() => shown.includes("Scalanie danych: 0")).toBe(true);
    expect(shown[0]).toBe("Proszę czekać...");
    await release();
    await expect.poll(async () => (await kelvo.host.dialogLog()).length).toBe(2);
    const progress = shown.filter((text) => text.startsWith("Scalanie"));
    // The file's count of records is shown once it is read in full; the records done never go back.
    for (const text of progress) expect(text).toMatch(/^Scalanie danych: \d+( z 1200)?$/);
    const done = progress.map((text) => Number(/: (\d+)/.exec(text)?.[1]));
    expect(done).toEqual([...done].sort((a, b) => a - b));
    expect(done.every((count) => count <= 1200)).toBe(true);
  });
});

/** An exchange file of `count` new projects. */
function exchangeFile(count: number): string {
  const at = "2025-01-02T11:00:00.000Z";
  const notes = Array.from({ length: count }, (_, i) => ({
    id: `00000000-0000-4000-8000-${String(i + 1).padStart(12, "0")}`,
    parentId: null,
    title: `Z pliku ${i + 1}`,
    body: "",
    sortOrder: i + 1,
    status: "active",
    createdAt: at,
    updatedAt: at,
    completedAt: null,
    archivedAt: null,
  }));
  return JSON.stringify({
    app: "Kelvo",
    schemaVersion: 1,
    appVersion: "0.1.0",
    exportedAt: at,
    notes,
    tombstones: [],
  });
}
