// The exchange file carried between the host and the page in parts of about a megabyte, so that
// neither side ever holds a file of hundreds of megabytes whole. The host reads and writes the
// path the user chose in the dialog just before, in one pass and in order; a write goes into a file
// staged beside it that the last part puts in place, so a failure or a crash half-way leaves the
// old file as it was.
import { callHost } from "../lib/call-host";
import { ExchangeFileReader } from "./exchange-file-reader";
import type { ExchangeRecords } from "./merge-sync-data";

interface FilePart {
  text: string;
  next: number;
  end: boolean;
}

/** The records of the file at `source`, read part by part as the merge takes them. */
export function readExchangeFile(source: string): ExchangeRecords {
  return async (sink, drain) => {
    const reader = new ExchangeFileReader(sink);
    for (let offset = 0; ;) {
      const part = await callHost<FilePart>("read_text_file_part", { source, offset });
      reader.write(part.text);
      await drain();
      if (part.end) break;
      offset = part.next;
    }
    reader.end();
  };
}

/** Writes `parts` one after another to `destination`; the file is there, whole, once this answers. */
export async function writeInParts(
  destination: string,
  parts: AsyncIterable<string> | Iterable<string>,
): Promise<void> {
  let offset = 0;
  let held: string | null = null;
  // Each part is sent once the next is known, so that the last one can say it is the last.
  for await (const part of parts) {
    if (held !== null)
      offset = await callHost<number>("write_text_file_part", { destination, contents: held, offset });
    held = part;
  }
  await callHost("write_text_file_part", { destination, contents: held ?? "", offset, last: true });
}
