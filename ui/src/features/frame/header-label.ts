// The header's section label, remembered trimmed and never empty.
import { UiSettingsStore } from "./ui-settings-store";

export const HEADER_LABEL_KEY = "kelvo-header-label";
export const DEFAULT_HEADER_LABEL = "PROJEKTY";

/** A label as it is shown and stored: trimmed, or the default when nothing is left. */
export function normalizeHeaderLabel(text: string): string {
  const trimmed = text.trim();
  return trimmed === "" ? DEFAULT_HEADER_LABEL : trimmed;
}

export function readHeaderLabel(): string {
  return normalizeHeaderLabel(UiSettingsStore.get(HEADER_LABEL_KEY) ?? "");
}

/** Stores the label and answers it as stored; an emptied label stores the default. */
export function saveHeaderLabel(text: string): string {
  const label = normalizeHeaderLabel(text);
  UiSettingsStore.set(HEADER_LABEL_KEY, label);
  return label;
}
