/** The current moment as "YYYY-MM-DDTHH:MM:SS.sssZ"; such texts sort chronologically. */
export function nowTimestamp(): string {
  return new Date().toISOString();
}
