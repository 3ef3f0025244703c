import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

import "../../testing/dom";
import { NoticeArea, NOTICE_MS, Toast } from "./toast";

const wait = (ms: number) =>
  act(() => {
    vi.advanceTimersByTime(ms);
  });

describe("Toast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test("in its area, is a polite status message that closes itself 5,000 ms after it was shown", () => {
    const onClose = vi.fn();
    render(
      <NoticeArea>
        <Toast message="Przeniesiono do archiwum" onClose={onClose} />
      </NoticeArea>,
    );
    expect(screen.getByRole("status")).toHaveTextContent("Przeniesiono do archiwum");
    expect(screen.getByRole("status").parentElement).toHaveAttribute("aria-live", "polite");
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

  // Each way of holding it: it stays however long it is held, then waits the full time again.
  const holds = [
    {
      way: "the focus",
      take: () => fireEvent.focus(screen.getByRole("button", { name: "Cofnij" })),
      leave: () => fireEvent.blur(screen.getByRole("button", { name: "Cofnij" })),
    },
    {
      way: "the pointer",
      take: (toast: HTMLElement) => fireEvent.pointerEnter(toast),
      leave: (toast: HTMLElement) => fireEvent.pointerLeave(toast),
    },
  ];
  test.each(holds)("held by $way, it stays open until $way leaves it", ({ take, leave }) => {
    const onClose = vi.fn();
    render(<Toast message="a" actionLabel="Cofnij" onAction={vi.fn()} onClose={onClose} />);
    const toast = screen.getByText("a").parentElement as HTMLElement;
    wait(4_000);
    take(toast);
    wait(60_000);
    expect(onClose).not.toHaveBeenCalled();
    leave(toast);
    wait(NOTICE_MS - 1);
    expect(onClose).not.toHaveBeenCalled();
    wait(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("held by both, it stays until both have left", () => {
    const onClose = vi.fn();
    render(<Toast message="a" actionLabel="Cofnij" onAction={vi.fn()} onClose={onClose} />);
    const toast = screen.getByText("a").parentElement as HTMLElement;
    const cofnij = screen.getByRole("button", { name: "Cofnij" });
    fireEvent.focus(cofnij);
    fireEvent.pointerEnter(toast);
    fireEvent.blur(cofnij);
    wait(NOTICE_MS * 2);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerLeave(toast);
    wait(NOTICE_MS);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
