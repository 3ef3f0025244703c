/**
 * Which view the frame shows below the header; "main" (the projects) at start. An editor opened from
 * the search returns to it; the archive opened from the search shows the note it was opened for.
 */
export type ViewState =
  | { name: "main" }
  | { name: "archive"; focusNoteId?: string }
  | { name: "editor"; noteId: string; fromSearch?: boolean };

export const START_VIEW: ViewState = { name: "main" };
