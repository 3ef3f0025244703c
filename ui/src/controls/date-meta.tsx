// A labelled date: the label on one line and the Polish date text below it.
import { formatTimestamp } from "../lib/timestamps";

export function DateMeta({ label, value }: { label: string; value: string | null }) {
  return (
    <div className="date-meta">
      <span>{label}</span>
      <span className="date-meta-value">{formatTimestamp(value)}</span>
    </div>
  );
}
