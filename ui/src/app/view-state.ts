/** Which view the frame shows below the header; "main" (the projects) at start. */
export type ViewState = { name: "main" } | { name: "archive" } | { name: "editor"; noteId: string };

export const START_VIEW: ViewState = { name: "main" };
