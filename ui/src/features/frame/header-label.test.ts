import { afterEach, describe, expect, test, vi } from "vitest";

import "../../../testing/dom";
import { HEADER_LABEL_KEY, readHeaderLabel, saveHeaderLabel } from "./header-label";

describe("the remembered section label", () => {
  afterEach(() => vi.restoreAllMocks());

  test.each([
    ["nothing stored", null, "PROJEKTY"],
    ["white space around it", "  Zlecenia \n", "Zlecenia"],
    ["white space only", " \t ", "PROJEKTY"],
    ["small letters, kept as stored", "zadania", "zadania"],
  ])("%s reads as the shown label", (_name, stored, shown) => {
    if (stored !== null) localStorage.setItem(HEADER_LABEL_KEY, stored);
    expect(readHeaderLabel()).toBe(shown);
  });

  test.each([
    ["  Klienci  ", "Klienci"],
    ["   ", "PROJEKTY"],
  ])("saving %j stores and answers %j", (typed, stored) => {
    expect(saveHeaderLabel(typed)).toBe(stored);
    expect(localStorage.getItem(HEADER_LABEL_KEY)).toBe(stored);
  });

  test("a storage that throws gives the default and keeps working, and the failure is logged", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const refused = () => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    };
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(refused);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(refused);
    expect(readHeaderLabel()).toBe("PROJEKTY");
    expect(saveHeaderLabel("Nowa")).toBe("Nowa");
    expect(log).toHaveBeenCalledWith(expect.stringContaining("The operation is insecure."));
  });
});
