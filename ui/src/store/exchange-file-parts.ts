// The exchange file written by the host in parts, so that neither side ever
// holds a file of hundreds of megabytes whole. The host writes the path the user chose in the save
// dialog just before, in one pass and in order, into a file staged beside it that the last part puts
// in place, so a failure or a crash half-way leaves the old file as it was. (Reading one is the
// host's own work: merge-exchange-file.ts.)
import { callHost } from "../lib/call-host";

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
