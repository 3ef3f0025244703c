// What a record of an exchange file must be before the merge takes it: its members of the kinds an
// export writes, and no time later than a day past this computer's clock. A file comes from anywhere,
// and what it holds is stored as it comes: a text in the integer column, or a time such as "jutro" or
// the year 9999, which as text is later than every real time and so would win every merge to come.
import * as v from "valibot";

import type { Note, Tombstone } from "./records";

/** Why the merge refuses a record of a file, in the order the summary names them. */
export type Refusal = "badFields" | "outsideTree" | "fromFuture";

/** Identifiers as crypto.randomUUID writes them, of any version: 8-4-4-4-12 lower-case hexadecimal digits. */
const ID = v.pipe(v.string(), v.regex(/^[\da-f]{8}-[\da-f]{4}-[\da-f]{4}-[\da-f]{4}-[\da-f]{12}$/));

/**
 * Times as Date.prototype.toISOString writes them, on a day the calendar has. The form bounds every
 * field; only the 29th to the 31st need a look at the month's length.
 */
const TIME = v.pipe(
  v.string(),
  v.regex(/^\d{4}-(?:0[1-9]|1[0-2])-(?:0[1-9]|[12]\d|3[01])T(?:[01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}Z$/),
  v.check((text) => text.slice(8, 10) <= "28" || isDayOfItsMonth(text)),
);

function isDayOfItsMonth(text: string): boolean {
  const year = Number(text.slice(0, 4));
  const month = Number(text.slice(5, 7));
  const leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
  const days = month === 2 ? (leap ? 29 : 28) : [4, 6, 9, 11].includes(month) ? 30 : 31;
  return Number(text.slice(8, 10)) <= days;
}

// With the u flag a surrogate pair is one code point, so only a lone half is of the category Cs.
const LONE_SURROGATE = /\p{Cs}/u;

/**
 * Text that UTF-8 can carry: the host stores text as UTF-8, so a lone surrogate half fails the
 * statement that carries it, and with it the whole merge.
 */
const TEXT = v.pipe(
  v.string(),
  v.check((text) => !LONE_SURROGATE.test(text)),
);

const NOTE = v.object({
  id: ID,
  parentId: v.nullable(ID),
  title: TEXT,
  body: TEXT,
  sortOrder: v.pipe(v.number(), v.safeInteger()),
  status: v.picklist(["active", "completed", "archived"]),
  createdAt: TIME,
  updatedAt: TIME,
  completedAt: v.nullable(TIME),
  archivedAt: v.nullable(TIME),
});

const TOMBSTONE = v.object({ noteId: ID, deletedAt: TIME });

const DAY_MS = 24 * 60 * 60 * 1000;

/** The latest time a record may carry: a day past `now`, as text, to compare with the records' times. */
export function latestAcceptedTime(now: Date): string {
  return new Date(now.getTime() + DAY_MS).toISOString();
}

/**
 * The element as a note, or why it is refused. Members beyond the ten are ignored, as by every reader of
 * the file; `latest` comes from latestAcceptedTime.
 */
export function checkNote(element: unknown, latest: string): Note | Refusal {
  if (!v.is(NOTE, element)) return "badFields";
  const { createdAt, updatedAt, completedAt, archivedAt } = element;
  return [createdAt, updatedAt, completedAt, archivedAt].some((time) => time !== null && time > latest)
    ? "fromFuture"
    : element;
}

/** The element as a deletion record, or why it is refused; see checkNote. */
export function checkTombstone(element: unknown, latest: string): Tombstone | Refusal {
  if (!v.is(TOMBSTONE, element)) return "badFields";
  return element.deletedAt > latest ? "fromFuture" : element;
}
