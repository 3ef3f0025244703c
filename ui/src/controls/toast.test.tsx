import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { Toast } from "./toast";

describe("Toast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test("is a status message that closes itself 5,000 ms after it was shown", () => {
    const onClose = vi.fn();
    render(<Toast message="Przeniesiono do archiwum" onClose={onClose} />);
    expect(screen.getByRole("status")).toHaveTextContent("Przeniesiono do archiwum");
    expect(screen.queryByRole("button")).toBeNull();
    act(() => {
      vi.advanceTimersByTime(4_999);
    });
    expect(onClose).not.toHaveBeenCalled();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("shown again under a new key, it waits the full 5,000 ms again", () => {
    const onClose = vi.fn();
    const { rerender } = render(<Toast key={1} message="a" onClose={onClose} />);
    act(() => {
      vi.advanceTimersByTime(4_000);
    });
    rerender(<Toast key={2} message="a" onClose={onClose} />);
    act(() => {
      vi.advanceTimersByTime(4_000);
    });
    expect(onClose).not.toHaveBeenCalled();
    act(() => {
      vi.advanceTimersByTime(1_000);
    });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("gone early, it never calls onClose", () => {
    const onClose = vi.fn();
    const { unmount } = render(<Toast message="a" onClose={onClose} />);
    unmount();
    vi.advanceTimersByTime(10_000);
    expect(onClose).not.toHaveBeenCalled();
  });

  test("its action button calls the action", () => {
    const onAction = vi.fn();
    render(<Toast message="a" actionLabel="Cofnij" onAction={onAction} onClose={vi.fn()} />);
    act(() => screen.getByRole("button", { name: "Cofnij" }).click());
    expect(onAction).toHaveBeenCalledTimes(1);
  });
});
