import type { NoteSummary } from "../../store/records";
import type { MoveDirection } from "../../store/reorder-siblings";

/** What the rows of the projects view do to their note; one stable set for every row. */
export interface NoteActions {
  onMove: (note: NoteSummary, direction: MoveDirection) => void;
  onToggle: (note: NoteSummary) => void;
  onArchive: (note: NoteSummary) => void;
}
