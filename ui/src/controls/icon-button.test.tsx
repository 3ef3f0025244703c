import { render, screen } from "@testing-library/react";
import { describe, expect, test } from "vitest";

import "../../testing/dom";
import { IconButton } from "./icon-button";
import { PlusIcon } from "./icons";

describe("IconButton", () => {
  test.each([
    ["a bare one named by its label", {}, "icon-button", "Dodaj"],
    [
      "a mini one with a class of its own",
      { size: "mini", className: "cancel-button" },
      "mini-icon-button cancel-button",
      "Dodaj",
    ],
    ["one whose tooltip differs from its name", { tooltip: "Nowy" }, "icon-button", "Nowy"],
  ] as const)("%s", (_, props, className, tooltip) => {
    render(
      <IconButton label="Dodaj" {...props}>
        <PlusIcon size={16} />
      </IconButton>,
    );
    const button = screen.getByRole("button", { name: "Dodaj" });
    expect(button).toHaveAttribute("class", className);
    expect(button).toHaveAttribute("title", tooltip);
    expect(button).toHaveAttribute("type", "button");
    // The icon is decoration: the name is the label alone.
    expect(button.querySelector("svg")).toHaveAttribute("aria-hidden", "true");
  });

  test("keeps the type it is given, so the confirm button of a form can submit it", () => {
    render(
      <IconButton type="submit" label="Zapisz">
        <PlusIcon size={16} />
      </IconButton>,
    );
    expect(screen.getByRole("button", { name: "Zapisz" })).toHaveAttribute("type", "submit");
  });
});
