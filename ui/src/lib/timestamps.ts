// Timestamps as the store writes them ("YYYY-MM-DDTHH:MM:SS.sssZ", which sort chronologically) and as
// the views show them: medium date and short time of the pl-PL locale in the computer's time zone,
// e.g. "14 gru 2024, 18:41".

/** The current moment as the store writes it. */
export function nowTimestamp(): string {
  return new Date().toISOString();
}

export const NO_TIMESTAMP = "brak";

// Stored times are ISO 8601 texts with a zone (ours end in "Z"); other texts are not read as dates,
// since the engine's loose date parser would turn many of them into some unrelated moment.
const ISO_TIMESTAMP =
  /^(\d{4})-(\d{2})-(\d{2})T([01]\d|2[0-3]):[0-5]\d(?::[0-5]\d(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})$/;

function parseTimestamp(value: string): Date | null {
  const match = ISO_TIMESTAMP.exec(value);
  if (match === null) return null;
  const [year, month, day] = match.slice(1, 4).map(Number) as [number, number, number];
  // The engine rolls a day past the month's end over into the next month; such a text is no date.
  const calendarDay = new Date(Date.UTC(year, month - 1, day));
  if (calendarDay.getUTCMonth() !== month - 1 || calendarDay.getUTCDate() !== day) return null;
  const moment = new Date(value);
  return Number.isNaN(moment.getTime()) ? null : moment;
}

/** "brak" for no time; a stored text that is not a timestamp is shown as it is stored. */
export function formatTimestamp(value: string | null): string {
  if (value === null || value === "") return NO_TIMESTAMP;
  const moment = parseTimestamp(value);
  if (moment === null) return value;
  // Made on each call so that a change of the computer's time zone shows at the next render.
  return new Intl.DateTimeFormat("pl-PL", { dateStyle: "medium", timeStyle: "short" }).format(moment);
}
