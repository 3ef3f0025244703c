// Reads an exchange file's text as it arrives in parts, handing on each element of `notes` and of
// `tombstones` as soon as it is whole, so that a file of hundreds of megabytes is never held at
// once. It follows only the document's frame (the top-level object, its keys, the two arrays) and
// finds where each value ends by its brackets and strings; each value itself, an element or a
// member such as `app`, is then read by JSON.parse, which refuses anything that is not JSON. The
// verdict on the document as a whole comes with `end`, in the order a whole-text parse gives it:
// text that is not JSON first, then the wrong kind of file, then missing arrays.
export const UNSUPPORTED_FILE = "Wybrany plik nie jest obsługiwanym plikiem wymiany Kelvo.";
export const DAMAGED_FILE = "Plik wymiany Kelvo jest uszkodzony albo niekompletny.";

/** Where the reader hands each element, in file order. */
export interface ExchangeRecordSink {
  note(element: unknown): void;
  tombstone(element: unknown): void;
}

type ArrayMember = "notes" | "tombstones";

/** Where the reader stands in the document's frame. */
type Place =
  | "beforeRoot"
  | "firstKey" // after "{": a key or "}"
  | "key" // after ",": a key
  | "colon"
  | "value"
  | "afterValue" // after a member: "," or "}"
  | "firstElement" // after "[": an element or "]"
  | "element" // after ",": an element
  | "afterElement" // "," or "]"
  | "afterRoot";

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const COMMA = 0x2c;
const COLON = 0x3a;

const isWhitespace = (code: number) => code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;

/** A character after which a number or a literal ends. */
const endsScalar = (code: number) =>
  isWhitespace(code) || code === COMMA || code === CLOSE_BRACKET || code === CLOSE_BRACE;

/**
 * Finds where one value ends, scanning each character once however many parts the value spans. A
 * value that is not JSON may be cut anywhere; JSON.parse then refuses it.
 */
class ValueScan {
  /** How far the value has been scanned, from its start. */
  private scanned = 0;
  private depth = 0;
  private inString = false;
  private escaped = false;

  /**
   * The end of the value that starts at `start` of `text`, once that end is in `text`; else -1, and
   * the next call, with the text that follows added, goes on where this one stopped.
   */
  scanFrom(text: string, start: number): number {
    const first = text.charCodeAt(start);
    let at = start + Math.max(this.scanned, 1);
    if (first !== OPEN_BRACE && first !== OPEN_BRACKET && first !== QUOTE) {
      // A number or a literal: it ends before the next delimiter.
      while (at < text.length && !endsScalar(text.charCodeAt(at))) at++;
      this.scanned = at - start;
      return at < text.length ? at : -1;
    }
    if (this.scanned === 0) {
      if (first === QUOTE) this.inString = true;
      else this.depth = 1;
    }
    for (; at < text.length; at++) {
      const code = text.charCodeAt(at);
      if (this.inString) {
        if (this.escaped) this.escaped = false;
        else if (code === BACKSLASH) this.escaped = true;
        else if (code === QUOTE) {
          this.inString = false;
          if (this.depth === 0) return at + 1;
        }
      } else if (code === QUOTE) this.inString = true;
      else if (code === OPEN_BRACE || code === OPEN_BRACKET) this.depth++;
      else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
        if (--this.depth === 0) return at + 1;
      }
    }
    this.scanned = at - start;
    return -1;
  }
}

export class ExchangeFileReader {
  private text = "";
  /** Characters of the file before `text`, for the positions of errors. */
  private passed = 0;
  private place: Place = "beforeRoot";
  private scan: ValueScan | null = null;
  private key = "";
  private array: ArrayMember | null = null;
  private rootIsObject = false;
  private app: unknown = undefined;
  private schemaVersion: unknown = undefined;
  private readonly seen = new Map<ArrayMember, "array" | "other">();

  constructor(private readonly sink: ExchangeRecordSink) {}

  /** Reads the next part of the text; fails with a SyntaxError where the text is not JSON. */
  write(part: string): void {
    const text = this.text + part;
    this.text = text;
    let at = 0;
    while (at < text.length) {
      if (this.scan !== null) {
        const end = this.scan.scanFrom(text, at);
        if (end < 0) break;
        this.take(text.slice(at, end));
        at = end;
        continue;
      }
      const code = text.charCodeAt(at);
      if (isWhitespace(code)) at++;
      else if (this.startsValue(code, at)) this.scan = new ValueScan();
      else at++;
    }
    // What is left is the start of a value still open, or nothing.
    this.passed += at;
    this.text = text.slice(at);
  }

  /**
   * Ends the text: fails with a SyntaxError when it is cut short, with UNSUPPORTED_FILE when it is not
   * a Kelvo exchange file of version 1, and with DAMAGED_FILE when either array is missing.
   */
  end(): void {
    if (this.scan !== null && this.text.length > 0) {
      // A number or a literal can end with the text; anything else left open is cut short.
      const value = this.text;
      this.scan = null;
      this.text = "";
      this.take(value);
    }
    if (this.place !== "afterRoot") throw new SyntaxError("Unexpected end of JSON input");
    if (!this.rootIsObject || this.app !== "Kelvo" || this.schemaVersion !== 1) {
      throw new Error(UNSUPPORTED_FILE);
    }
    if (this.seen.get("notes") !== "array" || this.seen.get("tombstones") !== "array") {
      throw new Error(DAMAGED_FILE);
    }
  }

  /**
   * Takes one character of the frame (no white space) at `at` of the text, or answers true when a
   * value starts there, which the caller then scans.
   */
  private startsValue(code: number, at: number): boolean {
    switch (this.place) {
      case "beforeRoot":
        if (code === OPEN_BRACE) {
          this.rootIsObject = true;
          this.place = "firstKey";
          return false;
        }
        return true;
      case "firstKey":
      case "key":
        if (code === QUOTE) return true;
        if (code === CLOSE_BRACE && this.place === "firstKey") this.place = "afterRoot";
        else this.unexpected(at);
        return false;
      case "colon":
        if (code !== COLON) this.unexpected(at);
        this.place = "value";
        return false;
      case "value":
        if (code === OPEN_BRACKET && (this.key === "notes" || this.key === "tombstones")) {
          this.note(this.key, "array");
          this.array = this.key;
          this.place = "firstElement";
          return false;
        }
        return true;
      case "afterValue":
        if (code === COMMA) this.place = "key";
        else if (code === CLOSE_BRACE) this.place = "afterRoot";
        else this.unexpected(at);
        return false;
      case "firstElement":
      case "element":
        if (code === CLOSE_BRACKET && this.place === "firstElement") {
          this.closeArray();
          return false;
        }
        if (code === CLOSE_BRACKET || code === COMMA || code === CLOSE_BRACE || code === COLON) {
          this.unexpected(at);
        }
        return true;
      case "afterElement":
        if (code === COMMA) this.place = "element";
        else if (code === CLOSE_BRACKET) this.closeArray();
        else this.unexpected(at);
        return false;
      case "afterRoot":
        this.unexpected(at);
    }
  }

  /** A whole value of the text: a key, a member's value, an element, or a root that is no object. */
  private take(value: string): void {
    this.scan = null;
    const parsed: unknown = JSON.parse(value);
    switch (this.place) {
      case "beforeRoot":
        this.place = "afterRoot";
        return;
      case "firstKey":
      case "key":
        if (typeof parsed !== "string") throw new SyntaxError(`Unexpected key ${value.slice(0, 20)}`);
        this.key = parsed;
        this.place = "colon";
        return;
      case "value":
        if (this.key === "app") this.app = parsed;
        else if (this.key === "schemaVersion") this.schemaVersion = parsed;
        else if (this.key === "notes" || this.key === "tombstones") this.note(this.key, "other");
        this.place = "afterValue";
        return;
      default:
        if (this.array === "notes") this.sink.note(parsed);
        else this.sink.tombstone(parsed);
        this.place = "afterElement";
    }
  }

  /**
   * Records what a member of an array's name held. A second member of the same name is refused: the
   * elements of the first have been handed on already, and readers of JSON differ on which one counts.
   */
  private note(member: ArrayMember, kind: "array" | "other"): void {
    if (this.seen.has(member)) throw new Error(DAMAGED_FILE);
    this.seen.set(member, kind);
  }

  private closeArray(): void {
    this.array = null;
    this.place = "afterValue";
  }

  private unexpected(at: number): never {
    const character = this.text.charAt(at);
    throw new SyntaxError(
      `Unexpected character ${JSON.stringify(character)} at position ${this.passed + at}`,
    );
  }
}
