// What the host's search answers: how many notes hold every word of a query, and a page of them in
// listing order (not archived as the projects view lists them, then archived, the latest first).

/** A piece of a text; `marked` where a searched word occurs. */
export interface TextPart {
  text: string;
  marked: boolean;
}

export interface SearchResult {
  id: string;
  kind: "project" | "detail";
  archived: boolean;
  title: TextPart[];
  /** A detail's project title; null for a project. */
  projectTitle: string | null;
  /** Some of the body around the first occurrence, "…" where it was cut. */
  excerpt: TextPart[];
}

export interface SearchPage {
  total: number;
  items: SearchResult[];
}
