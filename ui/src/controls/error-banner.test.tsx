import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { ErrorBanner, useErrorBanner, type ErrorBannerState } from "./error-banner";

function renderBanner() {
  const state: { current?: ErrorBannerState } = {};
  function Harness() {
    state.current = useErrorBanner();
    return <ErrorBanner error={state.current.error} />;
  }
  render(<Harness />);
  return () => state.current as ErrorBannerState;
}

describe("ErrorBanner", () => {
  afterEach(() => vi.restoreAllMocks());

  test.each([
    ["an Error", new Error("database is locked"), "database is locked"],
    ["a host's bare error text", "no such table: notes", "no such table: notes"],
  ])(
    "a failing action (%s) shows the fixed text and logs the carried message",
    async (_name, failure, logged) => {
      const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
      const banner = renderBanner();
      // The host rejects with its bare error text, not an Error.
      // eslint-disable-next-line @typescript-eslint/prefer-promise-reject-errors
      await act(() => banner().run(() => Promise.reject(failure)));
      expect(screen.getByRole("alert")).toHaveTextContent("Nie udało się zapisać zmian.");
      expect(log).toHaveBeenCalledWith(expect.stringContaining(logged));
    },
  );

  test("run hides the banner when it starts and shows its own failure text", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const banner = renderBanner();
    act(() => banner().setError("Nie udało się wczytać detali."));
    let fail: (reason: unknown) => void = () => undefined;
    let running: Promise<void> = Promise.resolve();
    act(() => {
      running = banner().run(() => new Promise((_, reject) => (fail = reject)), "Inny tekst.");
    });
    expect(screen.queryByRole("alert")).toBeNull();
    await act(async () => {
      fail(new Error("x"));
      await running;
    });
    expect(screen.getByRole("alert")).toHaveTextContent("Inny tekst.");
  });

  test("a successful action leaves no banner", async () => {
    const banner = renderBanner();
    act(() => banner().setError("Nie udało się zapisać zmian."));
    await act(() => banner().run(() => Promise.resolve()));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
