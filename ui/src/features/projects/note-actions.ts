import type { ListEntry } from "../../store/records";
import type { MoveDirection } from "../../store/reorder-siblings";

/** What the rows of the projects view do to their note; one stable set for every row. */
export interface NoteActions {
  onMove: (note: ListEntry, direction: MoveDirection) => void;
  onToggle: (note: ListEntry) => void;
  onArchive: (note: ListEntry) => void;
}
