import type { TextPart } from "../../store/search-results";

/** A text from the search, with the parts where a searched word occurs marked. */
export function MarkedText({ parts }: { parts: readonly TextPart[] }) {
  return parts.map((part, index) =>
    part.marked ? <mark key={index}>{part.text}</mark> : <span key={index}>{part.text}</span>,
  );
}
